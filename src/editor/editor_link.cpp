// Ctrl+L: the link of the stage as edited (a pack of it alone, as --stage-link makes), put on the
// clipboard where the system has one and printed on standard output otherwise; the panel says
// which.
#include <cstdio>
#include <string>

#include "editor/editor_state.h"
#include "editor/stage_pack.h"
#include "pack/link.h"
#include "platform/clipboard.h"

void copyStageLink() {
  const int32_t stage = editor.content.stageIndex + 1;
  if (firstProblem(editor.document).fatal) {
    setStatus(letterRed, "no link: the game cannot play the stage as it stands (see the check)");
    return;
  }
  // Unchanged since it was read or saved: the files' own records, the link --stage-link prints.
  const bool edited = unsaved();
  std::string records[stageFileCount];
  if (edited) {
    documentStageRecords(editor.document, records);
  } else {
    storedStageRecords(editor.content, records);
  }
  Pack pack;
  std::string fault;
  if (!makeStagePack(editor.content, records, &pack, &fault)) {
    setStatus(letterRed, "no link: %s", fault.c_str());
    return;
  }
  const std::string link = makeLink(&pack, nullptr);
  if (link.find("pack=") + 5 == link.size()) {
    setStatus(letterRed, "this build of the game cannot make links");
    return;
  }
  const char* as = edited ? " as edited" : "";
  if (copyToClipboard(link.c_str())) {
    setStatus(letterGreen, "link of stage %d%s copied to the clipboard (%zu letters)", stage, as,
              link.size());
    return;
  }
  std::printf("%s\n", link.c_str());
  setStatus(letterPlain, "%s: the link of stage %d%s is printed on standard output",
            hasClipboard() ? "the clipboard refused it" : "no clipboard here", stage, as);
}

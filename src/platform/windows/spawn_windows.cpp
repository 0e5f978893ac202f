// Children by CreateProcessW: the command line quoted as the child's C runtime splits it again,
// only the child's own standard handles inherited, and the child started suspended until it is in
// the job that a closing handle ends (JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE): when this process ends,
// however it ends, the system closes the handle and the children end with it.
#include "platform/windows/spawn_windows.h"

#include <io.h>

#include <cstdio>

#include "platform/windows/wide_text.h"
#include "platform/workers.h"

namespace {

// Made once, and never closed by the program: the system closes it as the process ends.
HANDLE childJob() {
  static const HANDLE job = [] {
    HANDLE made = CreateJobObjectW(nullptr, nullptr);
    if (!made) return made;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(made, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
      CloseHandle(made);
      made = nullptr;
    }
    return made;
  }();
  return job;
}

HANDLE openNul(DWORD access) {
  SECURITY_ATTRIBUTES inheritable = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  const HANDLE handle = CreateFileW(L"NUL", access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    &inheritable, OPEN_EXISTING, 0, nullptr);
  return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

// An inheritable copy of the handle under a C runtime stream; null when it has none.
HANDLE inheritableCopy(std::FILE* stream) {
  const HANDLE own = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  HANDLE copy = nullptr;
  if (own == nullptr || own == INVALID_HANDLE_VALUE ||
      !DuplicateHandle(GetCurrentProcess(), own, GetCurrentProcess(), &copy, 0, TRUE,
                       DUPLICATE_SAME_ACCESS))
    return nullptr;
  return copy;
}

// The file is opened as it is, a link itself rather than what it points to, so that a link is
// refused instead of written through; then emptied.
HANDLE createOutputFile(const std::string& path) {
  SECURITY_ATTRIBUTES inheritable = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  const HANDLE handle =
      CreateFileW(wideText(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable, OPEN_ALWAYS,
                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  BY_HANDLE_FILE_INFORMATION information = {};
  const bool plain =
      GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &information) &&
      !(information.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY));
  if (!plain || !SetEndOfFile(handle)) {
    CloseHandle(handle);
    return nullptr;
  }
  return handle;
}

}  // namespace

HANDLE spawnChild(const std::vector<std::string>& arguments, ChildOutput output,
                  const std::string& outputPath) {
  if (arguments.empty()) return nullptr;
  HANDLE input = openNul(GENERIC_READ);
  HANDLE out = nullptr, errors = nullptr;
  if (output == ChildOutput::discarded) {
    out = openNul(GENERIC_WRITE);
  } else if (output == ChildOutput::intoFile) {
    out = createOutputFile(outputPath);
    if (!out) {
      if (input) CloseHandle(input);
      return nullptr;
    }
  } else {
    out = inheritableCopy(stdout);
    errors = inheritableCopy(stderr);
  }
  if (output != ChildOutput::inherited) errors = out;

  // Exactly these handles reach the child, each named once.
  HANDLE inherited[3];
  DWORD inheritedCount = 0;
  for (HANDLE handle : {input, out, errors}) {
    bool named = handle == nullptr;
    for (DWORD i = 0; i < inheritedCount; i++) named = named || inherited[i] == handle;
    if (!named) inherited[inheritedCount++] = handle;
  }
  STARTUPINFOEXW startup = {};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = input;
  startup.StartupInfo.hStdOutput = out;
  startup.StartupInfo.hStdError = errors;
  SIZE_T listSize = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &listSize);
  std::vector<char> list(listSize);
  startup.lpAttributeList = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(list.data());
  bool listed = InitializeProcThreadAttributeList(startup.lpAttributeList, 1, 0, &listSize);
  if (listed && inheritedCount > 0 &&
      !UpdateProcThreadAttribute(startup.lpAttributeList, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                 inherited, inheritedCount * sizeof(HANDLE), nullptr, nullptr)) {
    DeleteProcThreadAttributeList(startup.lpAttributeList);
    listed = false;
  }

  const std::wstring program = wideText(arguments[0]);
  std::wstring command = wideText(commandLine(arguments));
  PROCESS_INFORMATION process = {};
  const bool started =
      listed && CreateProcessW(program.c_str(), command.data(), nullptr, nullptr,
                               inheritedCount > 0, CREATE_SUSPENDED | EXTENDED_STARTUPINFO_PRESENT,
                               nullptr, nullptr, &startup.StartupInfo, &process);
  if (listed) DeleteProcThreadAttributeList(startup.lpAttributeList);
  for (DWORD i = 0; i < inheritedCount; i++) CloseHandle(inherited[i]);
  if (!started) return nullptr;
  // A system that cannot put a process into a second job leaves it in the job it inherited.
  if (const HANDLE job = childJob()) AssignProcessToJobObject(job, process.hProcess);
  ResumeThread(process.hThread);
  CloseHandle(process.hThread);
  return process.hProcess;
}

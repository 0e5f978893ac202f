// The meeting of auras: blasts placed over the overlaps and the element combination rule.
#include "combat/meeting.h"

#include "combat/movement.h"

// Takes the free blast record of lowest index for one placement; none when all are in use.
static void makeBlast(Rect area, const Aura& first, const Aura& second) {
  for (int32_t b = 0; b < maxBlasts; b++) {
    // Lowest index first, on a table combineAuras has just cleared, keeps the active records
    // contiguous from 0; the loops in blastUnits and blastObjects stop at the first inactive one.
    if (blasts[b].active != 0) continue;
    blasts[b].active = 1;
    blasts[b].area = area;
    // Must follow the area assignment, because setBlastKind replaces the area when one element is
    // 20.
    setBlastKind(&blasts[b], first, second);
    return;
  }
}

// The fourteen placement tests; each one that holds places one blast over the overlap.
static void placeBlasts(const Aura& first, const Aura& second) {
  const int32_t il = first.area.left, it = first.area.top;
  const int32_t ir = first.area.right, ib = first.area.bottom;
  const int32_t jl = second.area.left, jt = second.area.top;
  const int32_t jr = second.area.right, jb = second.area.bottom;

  // Corner overlaps and containments, inclusive.
  const bool iThenJ = il <= jl && jl <= ir && ir <= jr;
  const bool jThenI = jl <= il && il <= jr && jr <= ir;
  const bool iAboveJ = it <= jt && jt <= ib && ib <= jb;
  const bool jAboveI = jt <= it && it <= jb && jb <= ib;
  // These six tests include equal edges, so several can hold for one pair: two identical areas
  // pass all six and place six blasts, and each blast takes effect separately.
  if (iThenJ && iAboveJ) makeBlast(Rect{jl, jt, ir, ib}, first, second);
  if (iThenJ && jAboveI) makeBlast(Rect{jl, it, ir, jb}, first, second);
  if (jThenI && jAboveI) makeBlast(Rect{il, it, jr, jb}, first, second);
  if (jThenI && iAboveJ) makeBlast(Rect{il, jt, jr, ib}, first, second);
  if (il <= jl && jr <= ir && it <= jt && jb <= ib) makeBlast(second.area, first, second);
  if (jl <= il && ir <= jr && jt <= it && ib <= jb) makeBlast(first.area, first, second);

  // One area reaching into one side of the other, strict.
  const bool iIntoJ = il < jl && jl < ir && ir < jr;
  const bool jIntoI = jl < il && il < jr && jr < ir;
  const bool iInsideJ = jl < il && il < jr && ir < jr;
  const bool jInsideI = il < jl && jl < ir && jr < ir;
  const bool iIntoJDown = it < jt && jt < ib && ib < jb;
  const bool jIntoIDown = jt < it && it < jb && jb < ib;
  const bool iInsideJDown = jt < it && it < jb && ib < jb;
  const bool jInsideIDown = it < jt && jt < ib && jb < ib;
  // For example, first {0, 5, 10, 8} and second {5, 0, 20, 20} pass only this test and give {5, 5,
  // 10, 8}.
  if (iIntoJ && iInsideJDown) makeBlast(Rect{jl, it, ir, ib}, first, second);
  if (jIntoI && iInsideJDown) makeBlast(Rect{il, it, jr, ib}, first, second);
  if (iInsideJ && iIntoJDown) makeBlast(Rect{il, jt, ir, ib}, first, second);
  if (iInsideJ && jIntoIDown) makeBlast(Rect{il, it, ir, jb}, first, second);
  if (jIntoI && jInsideIDown) makeBlast(Rect{il, jt, jr, jb}, first, second);
  if (iIntoJ && jInsideIDown) makeBlast(Rect{jl, jt, ir, jb}, first, second);
  if (jInsideI && jIntoIDown) makeBlast(Rect{jl, it, jr, jb}, first, second);
  if (jInsideI && iIntoJDown) makeBlast(Rect{jl, jt, jr, ib}, first, second);
}

void combineAuras() {
  for (int32_t b = 0; b < maxBlasts; b++) blasts[b] = Blast{};

  for (int32_t i = 0; i < maxUnits - 1; i++) {
    // Aura i belongs to unit i, and the first empty unit ends the list.
    if (units[i].state == unitEmpty) break;
    if (auras[i].active != 1) continue;
    // Starting at i + 1 meets each pair once and never an aura with itself.
    for (int32_t j = i + 1; j < maxUnits; j++) {
      if (units[j].state == unitEmpty) break;
      if (auras[j].active != 1) continue;
      // The areas are already in map coordinates, hence the zero positions; touching edges count
      // as meeting.
      if (boxesMeet(0, 0, auras[i].area, 0, 0, auras[j].area) != 1) continue;
      placeBlasts(auras[i], auras[j]);
    }
  }
}

// There is no lower bound, so 0 and negative elements count as basic too.
static bool isBasic(int32_t element) {
  return element <= 5;
}
static bool isStrong(int32_t element) {
  return element >= 6 && element <= 10;
}

void setBlastKind(Blast* blast, Aura first, Aura second) {
  const int32_t a = first.element, b = second.element;
  const int32_t s = a + b;
  // The sum stands where no case below replaces it: 20 with 20 stays 40, the kind that removes
  // units and objects.
  blast->kind = static_cast<float>(s);
  // Tested first so that 40 wins over any partner; 40 with 3 would otherwise keep the sum 43,
  // which no blast loop handles.
  if (a == 40 || b == 40) {
    blast->kind = 40;
  } else if (isBasic(a) && isBasic(b)) {
    // Elements 2 and 3 sum to 5 and give kind 3; a sum below 2 stays as it is.
    if (s >= 8)
      blast->kind = 5;
    else if (s >= 6)
      blast->kind = 4;
    else if (s >= 4)
      blast->kind = 3;
    else if (s >= 2)
      blast->kind = 2;
  } else if (isStrong(a) && isStrong(b)) {
    // Elements 7 and 8 sum to 15 and give kind 8; the lowest strong pair, 6 and 6, gives 7.
    if (s >= 18)
      blast->kind = 10;
    else if (s >= 16)
      blast->kind = 9;
    else if (s >= 14)
      blast->kind = 8;
    else if (s >= 12)
      blast->kind = 7;
  } else if ((isBasic(a) && isStrong(b)) || (isStrong(a) && isBasic(b))) {
    // Kind 11 works against both resistances of an object and also costs units hp, which kinds 1
    // to 10 do not.
    blast->kind = 11;
  } else if (isBasic(a) && b == 20) {
    // Element 20 gives the partner's top kind, 5 or 10, and spreads the blast over the partner's
    // whole area instead of the overlap.
    blast->kind = 5;
    blast->area = first.area;
  } else if (a == 20 && isBasic(b)) {
    blast->kind = 5;
    blast->area = second.area;
  } else if (isStrong(a) && b == 20) {
    blast->kind = 10;
    blast->area = first.area;
  } else if (a == 20 && isStrong(b)) {
    blast->kind = 10;
    blast->area = second.area;
  }
}

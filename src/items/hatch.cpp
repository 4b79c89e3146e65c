/*
 * Implements hatch families and patterns: parsing a family from definition text, the checks that
 * refuse degenerate families, transforms, the drawing-file records and the drawing of one stretch.
 * Build takes a definition from g_hatchDefinitions, cuts each family text into fields with
 * TakeCommaField, lets CHatchLine::Parse fill a family, turns and then scales it about (0, 0), and
 * hands it to AddLine, which checks it again. Drawing runs DrawHatchLine, DirectionOf,
 * FamilyLineOf, StartOfWalk, CHatchDashes::Walk and DrawHatchPiece in that order. Read failures go
 * to the shared g_fileStatus through SetFileStatusOnce. The definition table is read-only once
 * built.
 */
#include "items/hatch.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "items/geometry.h"
#include "items/transform.h"
#include "items/viewmapping.h"
#include "support/constants.h"
#include "support/filestatus.h"
#include "support/log.h"
#include "support/numbers.h"
#include "support/printer.h"
#include "support/screen.h"
#include "support/textfile.h"
#include "support/textutil.h"

namespace {

// A failure of a family's own record: kept only when nothing failed before it, so the status
// names the first problem of the file.
void SetFileStatusOnce(int status) {
  // A later failure never overwrites an earlier one, so a degenerate family that follows an
  // allocation failure still leaves the no-memory status.
  if (g_fileStatus == kFileOk) g_fileStatus = status;
}

// NaN fails isfinite, so it is refused together with infinities, 0 and negative values.
bool IsPositiveFinite(double v) { return std::isfinite(v) && v > 0.0; }

// Field fieldIndex of the first family text of the definition with that number; false when
// there is no such definition, its text is empty or the field does not convert.
bool DefinitionField(std::int16_t number, int fieldIndex, double& value) {
  // The lookup is by definition number, not table index; -1 means no definition has that number.
  const std::int16_t index = FindHatchDefinition(number);
  if (index < 0) return false;
  const QString text = g_hatchDefinitions[static_cast<std::size_t>(index)].GetFamilyText(0);
  if (text.isEmpty()) return false;
  int pos = 0;
  QString field;
  // Takes fieldIndex + 1 fields and keeps the last. For example, field 3 of "45.0,0,0,5000,0,0" is
  // "5000". Once pos reaches the end, each later call gives an empty field.
  for (int i = 0; i <= fieldIndex; ++i) field = TakeCommaField(text, pos);
  return StringToDouble(field, value) != 0;
}

}  // namespace

// ---- CHatchLine ----

int CHatchLine::CopyFrom(const CHatchLine& other) {
  // The scalars are copied first, so when the dash copy runs out of memory the family keeps
  // other's geometry but has no dashes (solid lines).
  m_angle = other.m_angle;
  m_shift = other.m_shift;
  m_spacing = other.m_spacing;
  m_originX = other.m_originX;
  m_originY = other.m_originY;
  try {
    m_dashes = other.m_dashes;
  } catch (const std::bad_alloc&) {
    m_dashes.clear();
    return 0;
  }
  return 1;
}

double CHatchLine::GetDash(int i) const {
  // The count is the 16-bit dash count from GetDashCount.
  const int count = GetDashCount();
  if (i < 0 || i >= count) {
    SetGlitchValue(i);
    SetGlitchValue(count);
    ReportGlitch(kGlitchHatchGetDash, 1);
    return 0.0;
  }
  return m_dashes[static_cast<std::size_t>(i)];
}

double CHatchLine::GetDashPeriod() const {
  double period = 0.0;
  // Gaps are negative, so their magnitudes are summed: {4000, -4000} gives 8000. A list of only
  // dots gives 0.
  for (double dash : m_dashes) period += std::fabs(dash);
  return period;
}

bool CHatchLine::IsValid() const {
  if (!std::isfinite(m_angle) || !std::isfinite(m_originX) || !std::isfinite(m_originY) ||
      !std::isfinite(m_shift) || !IsPositiveFinite(m_spacing)) {
    return false;
  }
  for (double dash : m_dashes) {
    if (!std::isfinite(dash)) return false;
  }
  // Without dashes the family is solid and valid. With dashes the period must be above 0, so a
  // rhythm made only of dots, such as {0}, is refused, while {0, -3000} (period 3000) is kept.
  if (!m_dashes.empty() && !IsPositiveFinite(GetDashPeriod())) return false;
  return true;
}

// Cannot fail: a value that is not finite is normalised to 0.
void CHatchLine::SetAngle(double angle) { m_angle = NormaliseAngle(angle, 0); }

int CHatchLine::SetStagger(double shift) {
  if (!std::isfinite(shift)) return 0;
  m_shift = shift;
  return 1;
}

int CHatchLine::SetSpacing(double spacing) {
  if (!IsPositiveFinite(spacing)) return 0;
  m_spacing = spacing;
  return 1;
}

int CHatchLine::SetOrigin(double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return 0;
  m_originX = x;
  m_originY = y;
  return 1;
}

int CHatchLine::SetDashes(double dash, double gap) {
  if (!std::isfinite(dash) || !std::isfinite(gap) ||
      !IsPositiveFinite(std::fabs(dash) + std::fabs(gap))) {
    return 0;
  }
  try {
    m_dashes = {dash, gap};
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

int CHatchLine::Parse(const QString& text) {
  int pos = 0;
  // The five leading fields are collected here first, so a failure among them leaves the family
  // untouched.
  double values[5] = {};
  for (double& value : values) {
    if (!StringToDouble(TakeCommaField(text, pos), value)) return 0;
  }
  // Degrees to radians without normalising. "135.0,..." stores 3 pi / 4, and a value such as 400
  // degrees stays above 2 pi.
  m_angle = values[0] * g_radiansPerDegree;
  m_originX = values[1];
  m_originY = values[2];
  m_spacing = values[3];
  m_shift = values[4];
  std::int16_t count = 0;
  // A failure here leaves the five values above stored while the dashes stay as they were.
  if (!TextToShort(TakeCommaField(text, pos), count)) return 0;
  try {
    std::vector<double> dashes;
    // A count of 0 or below gives an empty list, so the family is solid.
    if (count > 0) {
      dashes.resize(static_cast<std::size_t>(count));
      for (double& dash : dashes) {
        if (!StringToDouble(TakeCommaField(text, pos), dash)) return 0;
      }
    }
    // The new list replaces the old one only when every entry converted. Trace:
    // "0.0,0,0,4000,4000,2,4000,-4000" gives spacing 4000, shift 4000 and dashes {4000, -4000}.
    m_dashes = std::move(dashes);
  } catch (const std::bad_alloc&) {
    m_dashes.clear();
    return 0;
  }
  // The bool from IsValid becomes 1 or 0. A zero or negative spacing, for example, fails here even
  // though every field converted.
  return IsValid();
}

int CHatchLine::Transform(const CTransform& t) {
  // A stretch cannot keep the lines parallel and evenly spaced in general, so it leaves the family
  // as it is and still answers success.
  if (t.GetKind() == kTransformStretch) return 1;
  try {
    // All changes go to a copy that replaces *this only after IsValid, so a refused transform
    // leaves the family as it was.
    CHatchLine result(*this);
    result.m_originX = t.TransformXExact(m_originX, m_originY);
    // Both mapped coordinates are computed from this family's original origin, not from result,
    // whose x has already been replaced.
    result.m_originY = t.TransformYExact(m_originX, m_originY);
    if (t.GetKind() == kTransformRotation) {
      // The rotation parameter is added straight to the angle in radians, and the sum is folded
      // back into [0, 2 pi).
      result.m_angle = NormaliseAngle(m_angle + t.GetParameter(), 0);
    } else if (t.GetKind() == kTransformEnlargement) {
      // A negative factor mirrors through the centre: the same as a half turn and an
      // enlargement by the magnitude, which keeps spacing and dashes positive.
      const double factor = t.GetParameter();
      const double magnitude = std::fabs(factor);
      if (factor < 0.0) result.m_angle = NormaliseAngle(m_angle + kPi, 0);
      // An enlargement by 0 gives spacing 0, and the check below refuses it.
      result.m_spacing *= magnitude;
      result.m_shift *= magnitude;
      for (double& dash : result.m_dashes) dash *= magnitude;
    }
    // Kinds other than the three handled, such as a reflection, have changed only the origin by
    // this point.
    if (!result.IsValid()) return 0;
    *this = std::move(result);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

int CHatchLine::Read(CTextFileReader& reader) {
  // The record order here (spacing first, angle in radians) differs from the definition text
  // order. Fields read before a failed read stay stored.
  if (!reader.ReadDouble(m_spacing) || !reader.ReadDouble(m_angle) ||
      !reader.ReadDouble(m_originX) || !reader.ReadDouble(m_originY) ||
      !reader.ReadDouble(m_shift)) {
    return 0;
  }
  std::int16_t count = 0;
  if (!reader.ReadShort(count)) return 0;
  // The old dashes are dropped before the count is checked, so a count of 0 or below leaves the
  // family solid.
  m_dashes.clear();
  if (count > 0) {
    std::vector<double> dashes;
    try {
      dashes.resize(static_cast<std::size_t>(count));
    } catch (const std::bad_alloc&) {
      SetFileStatusOnce(kFileNoMemory);
      return 0;
    }
    for (double& dash : dashes) {
      // A dash that fails to read sets no status here; the family keeps no dashes.
      if (!reader.ReadDouble(dash)) return 0;
    }
    m_dashes = std::move(dashes);
  }
  if (!IsValid()) {
    // A record such as spacing 0, or dashes with period 0, is rejected as an illegal value.
    SetFileStatusOnce(kFileIllegalValue);
    return 0;
  }
  return 1;
}

void CHatchLine::Write(CTextFileWriter& writer) const {
  // Same field order as Read, so a written family reads back field for field.
  writer.WriteDouble(m_spacing);
  writer.WriteDouble(m_angle);
  writer.WriteDouble(m_originX);
  writer.WriteDouble(m_originY);
  writer.WriteDouble(m_shift);
  writer.WriteShort(GetDashCount());
  for (double dash : m_dashes) writer.WriteDouble(dash);
}

// ---- CHatchPattern ----

int CHatchPattern::AddLine(std::unique_ptr<CHatchLine> line) {
  // Any rejection frees the family, because the unique_ptr was taken by value.
  if (!line || !line->IsValid()) return 0;
  if (static_cast<int>(m_lines.size()) >= m_capacity) {
    // m_capacity counts reserved room in 16 bits: 0 becomes 100, then 200, 400 and so on up to
    // 25600. The next doubling, 51200, is above kHatchLineLimit and is refused.
    const int capacity = m_capacity <= 50 ? 100 : 2 * m_capacity;
    if (capacity > kHatchLineLimit) return 0;
    try {
      m_lines.reserve(static_cast<std::size_t>(capacity));
    } catch (const std::bad_alloc&) {
      return 0;
    }
    m_capacity = static_cast<std::int16_t>(capacity);
  }
  // Any earlier return frees the family; here the pattern takes it over.
  m_lines.push_back(std::move(line));  // room reserved above: cannot throw
  return 1;
}

CHatchLine* CHatchPattern::GetLine(int i) const {
  const int count = GetLineCount();
  // On a bad index the index and count are passed to SetGlitchValue before the glitch is reported.
  if (i < 0 || i >= count) {
    SetGlitchValue(i);
    SetGlitchValue(count);
    ReportGlitch(kGlitchHatchGetLine, 1);
    return nullptr;
  }
  return m_lines[static_cast<std::size_t>(i)].get();
}

int CHatchPattern::CopyFrom(const CHatchPattern& other) {
  // Families are appended to any already held; nothing is cleared first.
  m_number = other.m_number;
  // The count is taken first, so copying a pattern into itself ends.
  const std::size_t count = other.m_lines.size();
  for (std::size_t i = 0; i < count; ++i) {
    try {
      auto line = std::make_unique<CHatchLine>();
      // CopyFrom's result is not checked. A family whose dash list could not be copied arrives
      // solid and still passes AddLine.
      line->CopyFrom(*other.m_lines[i]);
      // An AddLine refusal is turned into bad_alloc so it shares the glitch report below.
      if (!AddLine(std::move(line))) throw std::bad_alloc();
    } catch (const std::bad_alloc&) {
      ReportGlitch(kGlitchHatchCopy, 8991);
      return 0;
    }
  }
  return 1;
}

int CHatchPattern::Transform(const CTransform& t) {
  // Every family is transformed on a copy first, so a refusal leaves the whole pattern as it
  // was rather than half turned.
  try {
    std::vector<CHatchLine> results;
    // Room is reserved first. Copying a family can still throw, because its dash list is
    // allocated; that is caught below.
    results.reserve(m_lines.size());
    for (const auto& line : m_lines) {
      results.push_back(*line);
      if (!results.back().Transform(t)) return 0;
    }
    // The write-back runs only after every family accepted the transform.
    for (std::size_t i = 0; i < m_lines.size(); ++i) *m_lines[i] = std::move(results[i]);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

int CHatchPattern::Build(int index, double angle, double scale) {
  if (index < 0 || index >= kHatchDefinitionCount) {
    LogAction(kGlitchHatchBuild, 1, kLogMinorFailure);
    LogNumber(index);
    return 0;
  }
  // A scale of 0 or below would give families without spacing, which painting cannot step.
  if (!std::isfinite(angle) || !IsPositiveFinite(scale)) {
    LogAction(kGlitchHatchBuild, 3, kLogMinorFailure);
    return 0;
  }
  // Within 1e-5 of 0 degrees or of scale 1, that transform is skipped entirely.
  const bool rotate = !IsNearlyZero(angle);
  const bool enlarge = !IsNearlyZero(scale - 1.0);
  CTransform rotation;
  CTransform enlargement;
  // The angle in radians is turned into degrees for SetRotation; both transforms are about (0, 0).
  if (rotate) rotation.SetRotation(angle * g_degreesPerRadian, 0, 0);
  if (enlarge) enlargement.SetEnlargement(scale, 0, 0);

  // The old families are dropped before anything is parsed. That is why a build that fails part
  // way keeps only the new families appended so far.
  m_lines.clear();
  // index is the table position. Index 4 is number 5, "Squares": two families at 0 and 90 degrees
  // with spacing 5000. Scale 2 makes that 10000.
  const CHatchDefinition& definition = g_hatchDefinitions[static_cast<std::size_t>(index)];
  const int familyCount = definition.GetFamilyCount();
  for (int i = 0; i < familyCount; ++i) {
    std::unique_ptr<CHatchLine> line;
    try {
      line = std::make_unique<CHatchLine>();
    } catch (const std::bad_alloc&) {
      LogAction(kGlitchHatchBuild, 2, kLogMinorFailure);
      return 0;
    }
    if (!line->Parse(definition.GetFamilyText(i))) {
      SetGlitchValue(index);
      SetGlitchValue(familyCount);
      ReportGlitch(kGlitchHatchBuild, 1);
      return 0;
    }
    // Rotation is applied before enlargement, each only when not skipped above.
    if ((rotate && !line->Transform(rotation)) || (enlarge && !line->Transform(enlargement))) {
      LogAction(kGlitchHatchBuild, 3, kLogMinorFailure);
      return 0;
    }
    if (!AddLine(std::move(line))) {
      LogAction(kGlitchHatchBuild, 2, kLogMinorFailure);
      return 0;
    }
  }
  // The number is taken only after every family was added, so a failed build keeps the previous
  // number.
  m_number = definition.GetNumber();
  return 1;
}

double CHatchPattern::GetAngle() const {
  if (m_number < 0 || m_lines.empty()) return 0.0;
  double degrees = 0.0;
  if (!DefinitionField(m_number, 0, degrees)) return 0.0;
  // Not normalised. "Acute lines" (45 degrees) built with a 30 degree turn gives 30 degrees in
  // radians. "Obtuse lines" (135) turned by 270 is stored as 45, which gives -90 degrees.
  return m_lines.front()->GetAngle() - degrees * g_radiansPerDegree;
}

double CHatchPattern::GetScale() const {
  if (m_number < 0) return 1.0;
  // The checks run in a fixed order: no number gives 1.0, then no family gives 10.0, then an
  // unknown number gives 0.0, then an unreadable spacing field gives 1.0.
  if (m_lines.empty()) return 10.0;
  if (FindHatchDefinition(m_number) < 0) return 0.0;
  double spacing = 0.0;
  if (!DefinitionField(m_number, 3, spacing)) return 1.0;
  // "Horizontal lines" has spacing 2500. A pattern built with scale 2 holds 5000, which gives 2.
  return m_lines.front()->GetSpacing() / spacing;
}

int CHatchPattern::Read(CTextFileReader& reader) {
  std::int16_t count = 0;
  std::int16_t number = 0;
  // A failed header read answers success. The reason is left to the reader and the file status.
  if (!reader.ReadShort(count) || !reader.ReadShort(number)) return 1;
  // The number is kept before the count is checked, even when no family follows.
  m_number = number;
  if (count < 0 || count > kHatchLineLimit) {
    SetFileStatusOnce(kFileIllegalValue);
    return 1;
  }
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<CHatchLine> line;
    try {
      line = std::make_unique<CHatchLine>();
    } catch (const std::bad_alloc&) {
      SetFileStatusOnce(kFileNoMemory);
      return 0;
    }
    // A family that failed has put its reason in the file status.
    if (!line->Read(reader)) return 1;
    // Each family read has already passed IsValid, and the count is at most kHatchLineLimit. So a
    // refusal here is counted as running out of memory.
    if (!AddLine(std::move(line))) {
      SetFileStatusOnce(kFileNoMemory);
      return 0;
    }
  }
  return 1;
}

void CHatchPattern::Write(CTextFileWriter& writer) const {
  // Count first, then number: the order Read expects.
  writer.WriteShort(GetLineCount());
  writer.WriteShort(m_number);
  for (const auto& line : m_lines) line->Write(writer);
}

// ---- CHatchDefinition and the table ----

CHatchDefinition::CHatchDefinition(std::int16_t number, const QString& name,
                                   const QString& familyTexts)
    : m_number(number), m_name(name) {
  try {
    // "a$b$c" gives three family texts. A text without '$' gives one.
    const QStringList parts = familyTexts.split(u'$');
    m_families.assign(parts.begin(), parts.end());
  } catch (const std::bad_alloc&) {
    m_families.clear();
    ReportGlitch(kGlitchHatchDefinition, 1);
  }
}

QString CHatchDefinition::GetFamilyText(int i) const {
  // An out-of-range index gives an empty text, which Parse then refuses on its first field.
  if (i < 0 || i >= GetFamilyCount()) return QString();
  return m_families[static_cast<std::size_t>(i)];
}

// Each entry is built by the three-argument constructor at static initialisation. Build indexes
// this table by position; FindHatchDefinition searches it by number.
const std::array<CHatchDefinition, kHatchDefinitionCount> g_hatchDefinitions = {{
    {1, QStringLiteral("Horizontal lines"), QStringLiteral("0.0,0,0,2500,0,0")},
    {2, QStringLiteral("Vertical lines"), QStringLiteral("90.0,0,0,2500,0,0")},
    {3, QStringLiteral("Acute lines"), QStringLiteral("45.0,0,0,5000,0,0")},
    {4, QStringLiteral("Obtuse lines"), QStringLiteral("135.0,0,0,5000,0,0")},
    {5, QStringLiteral("Squares"), QStringLiteral("0.0,0,0,5000,0,0$90.0,0,0,5000,0,0")},
    {6, QStringLiteral("Oblique squares"), QStringLiteral("45.0,0,0,8000,0,0$135.0,0,0,8000,0,0")},
    {7, QStringLiteral("Horizontal dashes"), QStringLiteral("0.0,0,0,4000,4000,2,4000,-4000")},
    {8, QStringLiteral("Vertical dashes"), QStringLiteral("90.0,0,0,4000,4000,2,4000,-4000")},
    {9, QStringLiteral("Bricks"),
     QStringLiteral("0.0,0,0,4000,0,0$90.0,0,0,4000,4000,2,4000,-4000")},
    {10, QStringLiteral("Herringbone"),
     QStringLiteral("45.0,0,0,4000,4000,2,12000,-4000$"
                    "135.0,2828.42712475,2828.42712475,4000,-4000,2,12000,-4000")},
    {11, QStringLiteral("Triangles"),
     QStringLiteral("0.0,0,0,5196.15242271,3000,2,3000,-3000$"
                    "60.0,0,0,5196.15242271,3000,2,3000,-3000$"
                    "120.0,3000,0,5196.15242271,3000,2,3000,-3000")},
    {12, QStringLiteral("Hexagons"),
     QStringLiteral("0.0,0,0,8660.25403784,0,2,5000,-10000$"
                    "120.0,0,0,8660.25403784,0,2,5000,-10000$"
                    "60.0,5000,0,8660.25403784,0,2,5000,-10000")},
    {13, QStringLiteral("Honeycomb"),
     QStringLiteral("0.0,0,0,4330.12701892,7500,2,5000,-10000$"
                    "60.0,5000,0,4330.12701892,7500,2,5000,-10000$"
                    "120.0,0,0,4330.12701892,7500,2,5000,-10000")},
    {14, QStringLiteral("Houndstooth"),
     QStringLiteral("0.0,0,0,1250,3750,2,20000,-10000$90.0,0,0,1250,26250,2,20000,-10000")},
    {15, QStringLiteral("Grass"),
     QStringLiteral("90.0,0,0,2828.42712475,2828.42712475,2,750,-4906.854252$"
                    "45.0,0,0,4000,0,2,750,-3250$135.0,0,0,4000,0,2,750,-3250")},
    {16, QStringLiteral("Network"),
     QStringLiteral("0.0,0,0,4000,0,0$60.0,0,0,4000,0,0$120.0,0,0,4000,0,0")},
    {17, QStringLiteral("Stars"),
     QStringLiteral("0.0,0,0,3464.101616,0,2,2000,-2000$60.0,0,0,3464.101616,0,2,2000,-2000$"
                    "120.0,1000,1732.050808,3464.101616,0,2,2000,-2000")},
    {18, QStringLiteral("Box steel"),
     QStringLiteral("0.0,0,0,8000,0,2,2000,-2000$0.0,0,2000,8000,0,2,2000,-2000$"
                    "0.0,0,4000,8000,0,2,2000,-2000$0.0,0,6000,8000,0,2,2000,-2000$"
                    "90.0,0,0,8000,0,0$90.0,2000,0,8000,0,0$"
                    "90.0,4000,0,8000,0,2,2000,-2000$90.0,6000,0,8000,0,2,2000,-2000")},
    {19, QStringLiteral("Plywood"),
     QStringLiteral("0.0,0,0,4000,0,0$"
                    "45.0,0,0,5656.85424949,5656.85424949,2,5656.85424949,-5656.85424949$"
                    "45.0,4000,0,5656.85424949,5656.85424949,2,5656.85424949,-5656.85424949$"
                    "135.0,4000,4000,5656.85424949,5656.85424949,2,5656.85424949,"
                    "-5656.85424949$"
                    "135.0,8000,4000,5656.85424949,5656.85424949,2,5656.85424949,"
                    "-5656.85424949")},
    {20, QStringLiteral("Octagons"),
     QStringLiteral("0.0,2828.42712475,0,9656.85424949,0,2,4000,-5656.85424949$"
                    "90.0,0,2828.42712475,9656.85424949,0,2,4000,-5656.85424949$"
                    "135.0,0,6828.42712475,13656.85424949,0,2,4000,-9656.85424949$"
                    "135.0,2828.42712475,9656.85424949,13656.85424949,0,2,4000,-9656.85424949$"
                    "45.0,6828.42712475,9656.85424949,13656.85424949,0,2,4000,-9656.85424949$"
                    "45.0,9656.85424949,6828.42712475,13656.85424949,0,2,4000,-9656.85424949")},
    {21, QStringLiteral("Waffle"),
     QStringLiteral("0.0,1000,0,5000,0,2,4000,-1000$0.0,1000,1000,5000,0,2,4000,-1000$"
                    "90.0,0,1000,5000,0,2,4000,-1000$90.0,1000,1000,5000,0,2,4000,-1000")},
    {22, QStringLiteral("Weave"),
     QStringLiteral("0.0,2000,2000,4000,4000,2,6000,-2000$0.0,2000,4000,4000,4000,2,6000,-2000$"
                    "90.0,0,0,4000,4000,2,6000,-2000$90.0,2000,0,4000,4000,2,6000,-2000")},
    {23, QStringLiteral("Dot dash"),
     QStringLiteral("0.0,0,0,6000,0,4,5000,-2500,0,-2500$0.0,5000,3000,6000,0,4,5000,-2500,0,"
                    "-2500")},
    {24, QStringLiteral("Square dots"), QStringLiteral("0.0,0,0,3000,0,2,0,-3000")},
    {25, QStringLiteral("Triangle dots"), QStringLiteral("0.0,0,0,3000,1500,2,0,-3000")},
    {27, QStringLiteral("Unit square dots"), QStringLiteral("0.0,0,0,1000,0,2,0,-1000")},
    {26, QStringLiteral("Basket weave"),
     QStringLiteral("0.0,0,0,8000,0,0$0.0,8000,4000,8000,8000,2,8000,-8000$"
                    "90.0,0,0,8000,0,0$90.0,4000,0,8000,8000,2,8000,-8000")},
}};

std::int16_t FindHatchDefinition(std::int16_t number) {
  // Linear search through all 27 entries; the first match wins.
  for (int i = 0; i < kHatchDefinitionCount; ++i) {
    if (g_hatchDefinitions[static_cast<std::size_t>(i)].GetNumber() == number) {
      return static_cast<std::int16_t>(i);
    }
  }
  return -1;
}

QString TakeCommaField(const QString& text, int& pos) {
  // pos is clamped into 0..size, so a negative or past-the-end pos reads from the nearer bound.
  const int start = std::min<int>(std::max(pos, 0), static_cast<int>(text.size()));
  const int comma = static_cast<int>(text.indexOf(u',', start));
  QString field;
  // With no comma ahead, or a comma at start, the whole rest is one field. For example, "1,,2"
  // read from pos 2 gives ",2" and moves pos to 4.
  if (comma < 0 || comma == start) {
    field = text.mid(start);
    pos = static_cast<int>(text.size());
  } else {
    field = text.mid(start, comma - start);
    pos = comma + 1;
  }
  // Blanks are trimmed after the cut, so " 45.0 , 0" gives "45.0" and then "0".
  TrimString(field);
  return field;
}

// ---- Drawing one stretch ----

namespace {

enum class HatchCase { kHorizontal, kVertical, kRising, kFalling };

// The walk's piece from (sx, sy) to (ex, ey) in device pixels.
void DrawHatchPiece(zeph::CDrawContext& dc, int sx, int sy, int ex, int ey, bool dot, int dotSize,
                    zeph::ColourRef colour) {
  if (dot && dc.IsPrinting()) {
    // The square is centred on the dot. With dotSize 4 it spans from sx - 1 to ex + 2, and with
    // dotSize 3 from sx - 1 to ex + 1.
    FillBox(dc, sx - (dotSize - 1) / 2, sy - (dotSize - 1) / 2, ex + dotSize / 2, ey + dotSize / 2,
            colour);
    return;
  }
  dc.MoveTo(sx, sy);
  dc.LineTo(ex, ey);
  // LineTo leaves out its last pixel, so the end pixel is set here. This also makes a dot with
  // start equal to end show on screen.
  dc.SetPixel(ex, ey, colour);
}

// A family's direction: its angle folded into [0, pi), which way the walk meets the entries,
// and which axis it advances along.
struct HatchDirection {
  // The folded angle in [0, pi), and below it its cosine and sine.
  double a = 0.0;
  double c = 1.0;
  double s = 0.0;
  // True when pi was subtracted, so the family's own direction points against the folded one.
  bool reversed = false;
  HatchCase kind = HatchCase::kRising;
};

HatchDirection DirectionOf(const CHatchLine& family) {
  HatchDirection d;
  // The angle as stored may lie outside [0, 2 pi) when it came from a definition or a file.
  d.a = NormaliseAngle(family.GetAngle(), 0);
  // 225 degrees folds to 45 with reversed set. An angle within 1e-5 of pi folds to 0 and becomes
  // horizontal below.
  if (d.a >= kPi || IsNearlyZero(d.a - kPi)) {
    d.a -= kPi;
    d.reversed = true;
  }
  if (IsNearlyZero(d.a)) {
    d.a = 0.0;
    d.kind = HatchCase::kHorizontal;
  } else if (IsNearlyZero(d.a - g_halfPi)) {
    d.a = g_halfPi;
    d.kind = HatchCase::kVertical;
  } else if (d.a >= g_halfPi) {
    d.kind = HatchCase::kFalling;
  }
  d.c = std::cos(d.a);
  d.s = std::sin(d.a);
  return d;
}

// The line of the family that the stretch starting at (x1, y1) lies on.
int FamilyLineOf(const CHatchLine& family, const HatchDirection& d, int x1, int y1) {
  const double ox = family.GetOriginX();
  const double oy = family.GetOriginY();
  const double spacing = family.GetSpacing();
  switch (d.kind) {
    case HatchCase::kHorizontal:
      return RoundToInt((y1 - oy) / spacing);
    case HatchCase::kVertical:
      return RoundToInt((x1 - ox) / spacing);
    default:
      return RoundToInt(((y1 - oy) * d.c - (x1 - ox) * d.s) / spacing);
  }
}

// Where the walk along a stretch begins: a rhythm start at or before the stretch's first
// point, on the axis the walk advances along (near to far); axisStep is how far that axis
// moves per unit of entry length, yStep how far y moves (the rising and falling cases).
struct HatchWalk {
  double near = 0.0;
  double far = 0.0;
  // The dash period measured along the walk's axis. For sloped families this is the x axis, so the
  // period is scaled by |cos a|.
  double axisPeriod = 0.0;
  double axisStep = 1.0;
  double yStep = 0.0;
  double pos = 0.0;
  double posY = 0.0;
};

HatchWalk StartOfWalk(const CHatchLine& family, const HatchDirection& d, int k, int x1, int y1,
                      int x2, int y2) {
  const double period = family.GetDashPeriod();
  const double ox = family.GetOriginX();
  const double oy = family.GetOriginY();
  const double spacing = family.GetSpacing();
  const double shift = family.GetStagger();
  HatchWalk walk;
  walk.near = x1;
  walk.far = x2;
  walk.axisPeriod = period;
  double start = 0.0;
  switch (d.kind) {
    case HatchCase::kHorizontal:
      start = std::floor(x1 / period) * period + std::fmod(ox, period);
      if (shift != 0.0) start += std::fmod(k * shift, period);
      break;
    case HatchCase::kVertical:
      walk.near = y1;
      walk.far = y2;
      start = std::floor(y1 / period) * period + std::fmod(oy, period);
      // y grows down the vertical walk, so the shift is taken off instead of added.
      if (shift != 0.0) start -= std::fmod(k * shift, period);
      break;
    default:
      walk.axisPeriod = std::fabs(period * d.c);
      walk.axisStep = std::fabs(d.c);
      walk.yStep = d.kind == HatchCase::kRising ? d.s : -d.s;
      start = std::floor(x1 / walk.axisPeriod) * walk.axisPeriod +
              std::fmod(ox, walk.axisPeriod) - std::fmod(k * spacing * d.s, walk.axisPeriod);
      // The shift is measured along the line, so its x part is its length times cos a.
      if (shift != 0.0) start += std::fmod(k * shift, period) * d.c;
      break;
  }
  // Moves back whole axis periods until the start is at or before the stretch's first point, so no
  // dash that overlaps the stretch is missed.
  while (start > walk.near) {
    const double earlier = start - walk.axisPeriod;
    if (!(earlier < start)) break;  // the period vanishes against the coordinate
    start = earlier;
  }
  walk.pos = start;
  // The y on the line above x at the start. For the falling case tan a is negative, so y drops as
  // x grows.
  walk.posY = y1 - (x1 - start) * std::tan(d.a);  // the rising and falling cases only
  return walk;
}

// Draws the dashes and dots of one stretch of a family, walking its rhythm from the walk's
// start to the stretch's end.
class CHatchDashes {
 public:
  CHatchDashes(const CHatchLine& family, zeph::CDrawContext& dc, const CViewMapping& mapping,
               const HatchDirection& d, zeph::ColourRef colour)
      : m_family(family),
        m_dc(dc),
        m_mapping(mapping),
        m_printer(dc.IsPrinting() ? &dc : nullptr),
        m_dotSize(dc.IsPrinting() ? GetPrinterHatchDotSize() : 1),
        m_kind(d.kind),
        m_colour(colour) {
    // Entry order: walking against the family's direction meets the entries backwards.
    m_forward = !d.reversed;
    // A falling direction points towards smaller x, so walking towards larger x meets the entries
    // backwards. A reversed family flips that once more.
    if (d.kind == HatchCase::kFalling) m_forward = !m_forward;
  }

  void Walk(HatchWalk walk, int x1, int y1, int x2, int y2) {
    const int count = m_family.GetDashCount();
    // Backwards walks start from the last entry.
    int index = m_forward ? 0 : count - 1;
    // Only the vertical case reads m_fixedX and only the horizontal case reads m_fixedY; both are
    // set each time for simplicity of the walk.
    m_fixedX = m_mapping.DrawingToDeviceX(x1, m_printer);  // the vertical case
    m_fixedY = m_mapping.DrawingToDeviceY(y1, m_printer);  // the horizontal case
    double cycleStart = walk.pos;
    int taken = 0;
    while (walk.pos < walk.far) {
      const double entry = m_family.GetDash(index);
      // count is at least 1 here, because DrawHatchLine walks only families whose period is not 0.
      // Adding count - 1 keeps the backward step non-negative: from 0 with 2 entries it goes to 1.
      index = m_forward ? (index + 1) % count : (index + count - 1) % count;
      const double length = std::fabs(entry);
      const double endPos = walk.pos + length * walk.axisStep;
      const double endY = walk.posY + length * walk.yStep;
      // Gaps, and dashes that end at or before the stretch's start, only move the walk. A dot
      // lying exactly at near is skipped the same way.
      if (entry < 0.0 || endPos <= walk.near) {
        walk.pos = endPos;
        walk.posY = endY;
      } else {
        const bool clipEnd = endPos > walk.far;
        DrawDash(walk, endPos, endY, entry == 0.0, x1, y1, x2, y2);
        // A dash cut at the stretch's end moves the walk to far, which ends the loop.
        walk.pos = clipEnd ? walk.far : endPos;
        walk.posY = endY;
      }
      // A whole rhythm that moved the walk by nothing (a period lost against the size of the
      // coordinates) would never reach the end.
      if (++taken == count) {
        taken = 0;
        // The check runs once per full rhythm, so single dots, which move by nothing, do not end
        // the walk.
        if (!(walk.pos > cycleStart)) break;
        cycleStart = walk.pos;
      }
    }
  }

 private:
  // Real-valued mapping, because dash ends fall between whole drawing units.
  int DeviceX(double x) const { return m_mapping.DrawingToDeviceXReal(x, m_printer); }
  int DeviceY(double y) const { return m_mapping.DrawingToDeviceYReal(y, m_printer); }

  // From the walk's position, or the stretch's start, to the dash's end, or the stretch's end.
  void DrawDash(const HatchWalk& walk, double endPos, double endY, bool dot, int x1, int y1,
                int x2, int y2) {
    int sx = 0;
    int sy = 0;
    int ex = 0;
    int ey = 0;
    // A dash that began before the stretch is drawn from the stretch's exact first point rather
    // than from its computed start.
    const bool clipStart = walk.pos < walk.near;
    const bool clipEnd = endPos > walk.far;
    switch (m_kind) {
      case HatchCase::kHorizontal:
        sx = DeviceX(clipStart ? x1 : walk.pos);
        ex = DeviceX(clipEnd ? x2 : endPos);
        sy = ey = m_fixedY;
        break;
      case HatchCase::kVertical:
        sx = ex = m_fixedX;
        sy = DeviceY(clipStart ? y1 : walk.pos);
        ey = DeviceY(clipEnd ? y2 : endPos);
        break;
      default:
        sx = DeviceX(clipStart ? x1 : walk.pos);
        sy = DeviceY(clipStart ? y1 : walk.posY);
        ex = DeviceX(clipEnd ? x2 : endPos);
        ey = DeviceY(clipEnd ? y2 : endY);
        break;
    }
    DrawHatchPiece(m_dc, sx, sy, ex, ey, dot, m_dotSize, m_colour);
  }

  const CHatchLine& m_family;
  zeph::CDrawContext& m_dc;
  const CViewMapping& m_mapping;
  // Null on screen. The mapping calls receive it to map to printer pixels.
  const zeph::CDrawContext* m_printer;
  int m_dotSize;
  HatchCase m_kind;
  zeph::ColourRef m_colour;
  bool m_forward = true;
  int m_fixedX = 0;
  int m_fixedY = 0;
};

}  // namespace

void DrawHatchLine(const CHatchLine& family, zeph::CDrawContext& dc, const CViewMapping& mapping,
                   int x1, int y1, int x2, int y2, zeph::ColourRef colour) {
  // Every way of making a family refuses a degenerate one; this keeps the walk finite even
  // for a family that was never filled in.
  if (!family.IsValid()) return;
  // IsValid has passed, so a period of 0 here means no dashes at all.
  if (family.GetDashPeriod() == 0.0) {
    // A solid family: the whole stretch.
    const zeph::CDrawContext* printer = dc.IsPrinting() ? &dc : nullptr;
    const int ex = mapping.DrawingToDeviceX(x2, printer);
    const int ey = mapping.DrawingToDeviceY(y2, printer);
    dc.MoveTo(mapping.DrawingToDeviceX(x1, printer), mapping.DrawingToDeviceY(y1, printer));
    dc.LineTo(ex, ey);
    dc.SetPixel(ex, ey, colour);
    return;
  }
  // Direction, line number and walk start are each worked out once per stretch and then handed on
  // in this order.
  const HatchDirection direction = DirectionOf(family);
  const int k = FamilyLineOf(family, direction, x1, y1);
  const HatchWalk walk = StartOfWalk(family, direction, k, x1, y1, x2, y2);
  // The temporary holds references to family, dc and mapping, so it is used only within this
  // statement.
  CHatchDashes(family, dc, mapping, direction, colour).Walk(walk, x1, y1, x2, y2);
}

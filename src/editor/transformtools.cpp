// Rotate, Reflect, Enlarge and Stretch: the pupil chooses items, presses OK, and the next
// click gives the centre of the rotation or scale, or the mirror or fixed line. The transform
// is then applied to the chosen items as many times as the values bar says, optionally
// keeping the originals, and the whole application is one undo step.
#include <numbers>
#include <optional>

#include "document/document.h"
#include "document/undostep.h"
#include "document/wholedrawing.h"
#include "editor/clicktrace.h"
#include "editor/editdrawing.h"
#include "editor/editorstate.h"
#include "editor/ownerview.h"
#include "editor/prompts.h"
#include "editor/valuesbar_fieldtable.h"
#include "editor/valuesbarparams.h"
#include "items/geometry.h"
#include "items/transform.h"
#include "support/log.h"
#include "support/strings.h"
#include "support/uiutil.h"

namespace {

constexpr int kLogClickTransform = 2480;

// The prompts that ask for the next choice once a transform is done.

// Which read-out of the snap point the view shows.
constexpr int kShowBoth = 0;
constexpr int kShowXOnly = 1;
constexpr int kShowYOnly = 2;

// The first point chooses the items; after OK the second places the centre or line, moving
// to it, pressed and released; the third step applies the transform.
constexpr int kStepPlace = ClickStepOf(1, kPhaseBeforeDown);
constexpr int kStepPlaceDown = ClickStepOf(1, kPhaseDown);
constexpr int kStepPlaceReleased = ClickStepOf(1, kPhaseReleased);
constexpr int kStepApply = ClickStepOf(2, kPhaseBeforeDown);

// Whether the mirror line of Reflect, or the fixed line of Stretch, runs up and down.
bool IsGuideVertical() {
  if (g_currentTool == kToolReflect) return g_reflectDirection == 0;
  return g_stretchDirection == 1;
}

// The factor is to blame when its own box would refuse it, and when it would leave an item
// unsound (scaled to nothing, or too large to be kept) that stays within the drawing; an
// item carried off the drawing blames the place chosen, and that wins where both hold.
void ShowTransformRefusal(Unkept reason) {
  const bool scaling = g_currentTool == kToolEnlarge || g_currentTool == kToolStretch;
  const bool badFactor = (g_currentTool == kToolEnlarge && !IsProperScaleFactor(g_enlargeFactor)) ||
                         (g_currentTool == kToolStretch && !IsProperScaleFactor(g_stretchFactor));
  if (badFactor || (scaling && reason != Unkept::kBeyondEdges)) {
    ShowValueMessage(kMsgScale);
  } else {
    TellUnkept(reason);
  }
}

}  // namespace

void CEditDrawing::ClickTransform() {
  CClickTrace trace(kLogClickTransform);
  if (BeginClick(trace, kClickSnaps) == nullptr) return;
  LogNumber(m_clickStep);
  // Reflect and Stretch place a line rather than a point.
  const bool guided = g_currentTool == kToolReflect || g_currentTool == kToolStretch;

  if (m_clickStep < kStepFirstReleased) {
    // Pressed for choosing: the rubber band follows the mouse by itself.
    return;
  }
  if (m_clickStep == kStepFirstReleased) {
    ChooseAtRelease();
    EnableOkForChoice();
    m_clickStep = kStepIdle;
    return;
  }
  if (m_clickStep == kStepPlace) {
    GetOwnerView().EnableOKButton(0);
    if (guided) SetGuideVertical(IsGuideVertical() ? 1 : 0);
    // Only hidden while shown, so that the window still knows to bring them back.
    if (AreCrossHairsShown() != 0) HideCrossHairs();
  }
  if (m_clickStep == kStepPlace || m_clickStep == kStepPlaceDown) {
    SnapAndMark();
    if (guided) {
      MoveGuideLine(1);
      // Only the coordinate that places the line matters.
      ShowSnapPointValues(IsGuideVertical() ? kShowXOnly : kShowYOnly);
    } else {
      ShowSnapPointValues(kShowBoth);
    }
    return;
  }
  if (m_clickStep == kStepPlaceReleased) {
    if (guided) MoveGuideLine(0);
    ClearMarks();
    m_clickStep = kStepApply;
  }
  // The release applies the transform at once: waiting for another mouse event would leave
  // it undone when none comes.
  if (m_clickStep == kStepApply) ApplyTransform();
}

void CEditDrawing::ApplyTransform() {
  CZephDoc* document = GetDocument();
  const DrawingPoint p = g_snapPoint;
  CTransform transform;
  int prompt = 0;
  switch (g_currentTool) {
    case kToolRotate:
      transform.SetRotation(g_rotateAngle * 180.0 / std::numbers::pi, p.x, p.y);
      prompt = kPromptChooseRotate;
      break;
    case kToolEnlarge:
      transform.SetEnlargement(g_enlargeFactor, p.x, p.y);
      prompt = kPromptChooseScale;
      break;
    case kToolReflect:
      // Horizontal: the mirror is the line y = P.y; vertical: x = P.x.
      if (g_reflectDirection == 1) {
        transform.SetReflection(0, p.y);
      } else {
        transform.SetReflection(1, p.x);
      }
      prompt = kPromptChooseReflect;
      break;
    case kToolStretch:
      // Horizontal: x distances from the line x = P.x grow; vertical: y distances from y = P.y.
      if (g_stretchDirection == 1) {
        transform.SetStretch(1, g_stretchFactor, p.x);
      } else {
        transform.SetStretch(0, g_stretchFactor, p.y);
      }
      prompt = kPromptChooseStretch;
      break;
    default:
      SetGlitchValue(g_currentTool);
      ReportGlitch(kLogClickTransform, 1);
      m_clickStep = kStepIdle;
      return;
  }

  // Nothing chosen (the choice was emptied from the object list meanwhile): the document
  // would read every item as chosen, so nothing is transformed.
  std::optional<CUndoStep> step;
  bool failed = false;
  bool named = false;
  if (CountVisibleChosen() > 0) {
    const int which = g_keepOriginals != 0 ? kTransformChosenKeepOriginals : kTransformChosen;
    const Unkept refused = JudgeTransformItems(*document, transform, which, g_actionCount);
    if (refused != Unkept::kKept) {
      // Nothing is transformed: an item carried off the drawing, or scaled to nothing, would
      // be lost. The items stay chosen and the centre or line is chosen again.
      ShowTransformRefusal(refused);
      RestoreCrossHairs();
      m_clickStep = kStepPlace;
      return;
    }
    named = g_makeNewObject != 0 && g_keepOriginals != 0;
    if (document->PrepareCopyNumbers(named ? g_actionCount : 0) == 0) {
      // No object number left for some copy: nothing is copied, as for a refusal.
      ShowWarning(kIdsNoObjectNumbersForCopies);
      RestoreCrossHairs();
      m_clickStep = kStepPlace;
      return;
    }
    if (g_currentTool == kToolRotate || g_currentTool == kToolEnlarge) {
      if (AreCrossHairsShown() != 0) HideCrossHairs();
    }
    step.emplace(document);
    for (int i = 0; i < g_actionCount; ++i) {
      if (document->TransformItems(transform, which, i) == 0) {
        failed = true;
        break;
      }
    }
  }

  if (failed) {
    // The group closes first: when the user declined to go on without undo, closing takes
    // back what the actions did, and the choice then ends over the items as they are again.
    step.reset();
    ShowWarning(kIdsNotEnoughMemory);
    EndChoosing();
    RestoreCrossHairs();
  } else {
    EndChoosing();
    RestoreCrossHairs();
    if (named) document->NameCopiedObjects(1);
    step.reset();
  }
  GetOwnerView().ShowObjectList(1);
  GetOwnerView().SetAction(m_actionId, 0);
  SetPrompt(prompt);
  m_clickStep = kStepIdle;
  Invalidate();
}

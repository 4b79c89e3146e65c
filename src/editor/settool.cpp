// The tools' table, a row per tool: its click handler and what choosing it starts it with.
// Choosing a tool tidies what the old tool leaves, starts the new one in its first state and
// has the editing view show its caption, prompt and object list.
#include <array>
#include <span>

#include "document/document.h"
#include "editor/editdrawing.h"
#include "editor/editorstate.h"
#include "editor/ownerview.h"
#include "editor/prompts.h"
#include "editor/toolprompt.h"
#include "items/valuefields.h"
#include "support/log.h"
#include "support/options.h"

void CEditDrawing::SetPrompt(int stringId) {
  m_promptId = stringId;
  GetOwnerView().SetPromptText(stringId);
  GetOwnerView().ResetValuesBarScroll();
}

void CEditDrawing::ShowPromptText(int stringId) { GetOwnerView().SetPromptText(stringId); }

void CEditDrawing::RefreshPrompt() {
  // The prompt area has one text: while a text is typed or edited, its typing prompt.
  if (m_textState == kTextTyping || m_textState == kTextEditing) {
    GetOwnerView().SetPromptText(kPromptTypeText);
    GetOwnerView().ResetValuesBarScroll();
  } else {
    SetPrompt(m_promptId);
  }
}

namespace {

// What a tool's own settings leave for SetTool to finish with.
struct ToolChoice {
  int oldTool = 0;
  int action = 0;
  int actionEnabled = 0;
  int cursorReadout = 1;
  bool retainPicks = false;
  bool showOrderButtons = false;
};

// The click handler, the tool state, the caption of OK, the first prompt and whether the
// object list shows.
struct ToolStartValues {
  CEditDrawing::ClickHandler handler = nullptr;
  int state = kStateIdle;
  int action = 0;
  int prompt = 0;
  bool objectList = false;
};

// A tool's row: its click handler and what choosing it starts it with. A tool whose values
// change with the sub-mode lists them by sub-mode: choosing the tool with a sub-mode out of
// range takes the row's own, and a click then reaches no handler but reports the glitch
// number. The settings are what the row's columns do not say, run after them.
struct ToolStart {
  ToolStartValues values{};
  std::span<const ToolStartValues> bySubMode{};
  int subModeGlitch = 0;
  bool restartsClick = false;         // the click step goes back to 0
  std::int32_t* subModeOf = nullptr;  // the tool's own sub-mode takes the one chosen
  void (*settings)(CEditDrawing&, int subMode, ToolChoice&) = nullptr;

  const ToolStartValues& ValuesFor(int subMode) const {
    return subMode >= 0 && static_cast<std::size_t>(subMode) < bySubMode.size()
               ? bySubMode[static_cast<std::size_t>(subMode)]
               : values;
  }
};

void StartMove(CEditDrawing&, int, ToolChoice&) { g_moveDragging = 0; }

void StartCopy(CEditDrawing&, int, ToolChoice&) {
  g_copyPlacing = 0;
  // The option counts once a run; later changes made in the values bar stay.
  if (g_copyOptionRead == 0) {
    g_makeNewObject = GetOptionFlag(kOptionCopyNewObject);
    g_copyOptionRead = 1;
  }
  g_actionCount = static_cast<std::uint16_t>(g_toolActionCounts[0] > 0 ? g_toolActionCounts[0] : 1);
}

void StartTransform(CEditDrawing&, int, ToolChoice&) {
  if (g_transformOptionsRead == 0) {
    g_keepOriginals = GetOptionFlag(kOptionTransformKeepOriginal);
    g_makeNewObject = GetOptionFlag(kOptionTransformNewObject);
    g_transformOptionsRead = 1;
  }
  // The remembered count of Rotate, Enlarge and Stretch; Reflect always starts with one.
  static constexpr int kCountIndex[] = {1, -1, 2, 3};
  const int countIndex = kCountIndex[g_currentTool - kToolRotate];
  const int remembered =
      countIndex >= 0 ? g_toolActionCounts[static_cast<std::size_t>(countIndex)] : 0;
  g_actionCount = static_cast<std::uint16_t>(remembered > 0 ? remembered : 1);
  if (g_currentTool == kToolStretch) g_stretchWarningArmed = 1;
}

void StartObject(CEditDrawing&, int subMode, ToolChoice& choice) {
  g_objectChosen = 0;
  g_recolourCount = 0;
  if (subMode == kObjectHide) g_showHiddenObjects = 0;
  if (subMode == kObjectName) choice.cursorReadout = 0;
}

void StartColour(CEditDrawing&, int, ToolChoice&) { g_recolourCount = 0; }

// From Values, Modify goes on with what Values showed.
void StartModify(CEditDrawing& window, int, ToolChoice& choice) {
  if (choice.oldTool != kToolValues) return;
  choice.retainPicks = true;
  if (window.GetPickCount() == 1) {
    CDrawItem* item = window.GetPicked(0);
    item->PublishProperties();
    if (item->GetType() == kItemBezier) {
      g_toolState = kStateCurveHandles;
      window.DrawCurveHandles(0, nullptr);
    }
    if (item->GetType() == kItemDimension) g_toolState = kStateDimensionPicked;
    if (item->GetType() == kItemFill) choice.showOrderButtons = true;
    if (item->GetType() == kItemText) {
      // A text kept open for Values goes on from what was typed and where.
      if (window.GetTextState() != kTextKept) item->BeginEdit(-1);
      window.SetTextState(kTextEditing);
      window.setFocus();
      window.StartTimer(kTimerCaret, 0);
    }
  } else if (window.GetPickCount() > 1 && window.GetPicked(0)->GetGroupNumber() != 0) {
    // A shape shows what Modify changes in it, its colour and object, as when Modify picks
    // it: never the shape's measures that Values showed.
    window.GetPicked(0)->PublishProperties();
    g_valueFieldCount = 1;
    choice.action = kActionRemoveProtection;
    choice.actionEnabled = 1;
  }
}

// From Modify, Values shows what Modify picked.
void StartValues(CEditDrawing& window, int, ToolChoice& choice) {
  if (choice.oldTool != kToolModify) return;
  choice.retainPicks = true;
  if (window.GetPickCount() == 1) {
    window.GetPicked(0)->PublishInformation();
  } else if (window.GetPickCount() > 1 && window.GetDocument() != nullptr) {
    window.GetDocument()->PublishShapeValues(window.GetPicked(0)->GetGroupNumber());
  }
}

// Move and Object by their flyout entries.
constexpr ToolStartValues kShapeStarts[] = {
    {.handler = &CEditDrawing::ClickPolygon},  // square
    {.handler = &CEditDrawing::ClickRectangle},
    {.handler = &CEditDrawing::ClickPolygon},  // regular polygon
};
constexpr ToolStartValues kMoveStarts[] = {
    {.handler = &CEditDrawing::ClickMoveItem, .prompt = kPromptMoveItem},
    {.handler = &CEditDrawing::ClickMoveItems,
     .state = kStateChoosing,
     .action = kActionMoveItems,
     .prompt = kPromptChooseMove,
     .objectList = true},
    {.handler = &CEditDrawing::ClickMovePoint},
    {.handler = &CEditDrawing::ClickMovePoints,
     .action = kActionMovePoints,
     .prompt = kPromptChoosePoints},
    {.handler = &CEditDrawing::ClickMovePoint},  // drag out a line
    {.handler = &CEditDrawing::ClickMovePoint},  // split a point
};
constexpr ToolStartValues kObjectStarts[] = {
    {.handler = &CEditDrawing::ClickObjectIdentify,
     .state = kStateObjectIdentify,
     .prompt = kPromptIdentify,
     .objectList = true},
    {.handler = &CEditDrawing::ClickObjectIdentify,
     .state = kStateObjectIdentify,
     .prompt = kPromptName,
     .objectList = true},
    {.handler = &CEditDrawing::ClickObjectTransfer,
     .state = kStateChoosing,
     .action = kActionTransfer,
     .prompt = kPromptChooseTransfer,
     .objectList = true},
    {.handler = &CEditDrawing::ClickObjectHide,
     .state = kStateObjectHide,
     .prompt = kPromptChooseHide,
     .objectList = true},
    {.handler = &CEditDrawing::ClickObjectDelete,
     .state = kStateObjectDelete,
     .action = kActionDeleteObjects,
     .prompt = kPromptChooseDeleteObjects,
     .objectList = true},
};

// A row per tool. Hunt and Grid have no handler: they only switch the snap mode.
constexpr std::array<ToolStart, kToolCount> MakeToolStarts() {
  std::array<ToolStart, kToolCount> t{};
  t[kToolNewLine] = {.values = {.handler = &CEditDrawing::ClickNewLine}};
  t[kToolLine] = {.values = {.handler = &CEditDrawing::ClickLine}};
  // The centre form is the values bar's construction setting, not a sub-mode.
  t[kToolArc] = {.values = {.handler = &CEditDrawing::ClickArcThreePoints}, .restartsClick = true};
  t[kToolCircle] = {.values = {.handler = &CEditDrawing::ClickCircle}};
  t[kToolEllipse] = {.values = {.handler = &CEditDrawing::ClickEllipse}};
  t[kToolCurve] = {.values = {.handler = &CEditDrawing::ClickCurve}};
  t[kToolFill] = {.values = {.handler = &CEditDrawing::ClickFill}};
  t[kToolText] = {.values = {.handler = &CEditDrawing::ClickText}};
  t[kToolShape] = {.bySubMode = kShapeStarts, .subModeGlitch = 2, .subModeOf = &g_shapeSubMode};
  t[kToolDimension] = {.values = {.handler = &CEditDrawing::ClickDimension}};
  t[kToolCorner] = {.values = {.handler = &CEditDrawing::ClickCorner},
                    .subModeOf = &g_cornerSubMode};
  t[kToolInsert] = {.values = {.handler = &CEditDrawing::ClickInsert}};
  t[kToolMove] = {.bySubMode = kMoveStarts,
                  .subModeGlitch = 3,
                  .restartsClick = true,
                  .subModeOf = &g_toolSubMode,
                  .settings = StartMove};
  t[kToolCopy] = {.values = {.handler = &CEditDrawing::ClickCopy,
                             .state = kStateChoosing,
                             .action = kActionCopy,
                             .prompt = kPromptChooseCopy,
                             .objectList = true},
                  .restartsClick = true,
                  .settings = StartCopy};
  t[kToolRotate] = {.values = {.handler = &CEditDrawing::ClickTransform,
                               .state = kStateChoosing,
                               .action = kActionRotate,
                               .prompt = kPromptChooseRotate,
                               .objectList = true},
                    .restartsClick = true,
                    .settings = StartTransform};
  t[kToolReflect] = {.values = {.handler = &CEditDrawing::ClickTransform,
                                .state = kStateChoosing,
                                .action = kActionReflect,
                                .prompt = kPromptChooseReflect,
                                .objectList = true},
                     .restartsClick = true,
                     .settings = StartTransform};
  t[kToolEnlarge] = {.values = {.handler = &CEditDrawing::ClickTransform,
                                .state = kStateChoosing,
                                .action = kActionScale,
                                .prompt = kPromptChooseScale,
                                .objectList = true},
                     .restartsClick = true,
                     .settings = StartTransform};
  t[kToolStretch] = {.values = {.handler = &CEditDrawing::ClickTransform,
                                .state = kStateChoosing,
                                .action = kActionStretch,
                                .prompt = kPromptChooseStretch,
                                .objectList = true},
                     .restartsClick = true,
                     .settings = StartTransform};
  t[kToolObject] = {.values = {.objectList = true},
                    .bySubMode = kObjectStarts,
                    .subModeGlitch = 4,
                    .restartsClick = true,
                    .subModeOf = &g_objectSubMode,
                    .settings = StartObject};
  t[kToolDelete] = {.values = {.handler = &CEditDrawing::ClickDelete,
                               .state = kStateChoosing,
                               .action = kActionDelete,
                               .objectList = true},
                    .restartsClick = true};
  t[kToolModify] = {.values = {.handler = &CEditDrawing::ClickModify, .state = kStateModifyWaiting},
                    .restartsClick = true,
                    .settings = StartModify};
  t[kToolValues] = {.values = {.handler = &CEditDrawing::ClickModify, .state = kStateValues},
                    .restartsClick = true,
                    .settings = StartValues};
  t[kToolColour] = {.values = {.handler = &CEditDrawing::ClickColour,
                               .state = kStateChoosing,
                               .prompt = kPromptChooseRecolour,
                               .objectList = true},
                    .restartsClick = true,
                    .settings = StartColour};
  t[kToolBreak] = {.values = {.handler = &CEditDrawing::ClickBreak}};
  t[kToolExtend] = {.values = {.handler = &CEditDrawing::ClickExtend}};
  t[kToolOrigin] = {.values = {.handler = &CEditDrawing::ClickOrigin}};
  return t;
}

constexpr std::array<ToolStart, kToolCount> kToolStarts = MakeToolStarts();

}  // namespace

int GetToolPrompt() {
  if (g_currentTool < 0 || g_currentTool >= kToolCount) return 0;
  if (g_currentTool == kToolCopy && g_copyPlacing != 0) return kPromptCopyGrips;
  if (g_currentTool == kToolMove && g_moveDragging != 0 &&
      (g_toolSubMode == kMoveItems || g_toolSubMode == kMovePoints)) {
    return kPromptMoveGrips;
  }
  const ToolStart& start = kToolStarts[static_cast<std::size_t>(g_currentTool)];
  if (start.bySubMode.empty()) return start.values.prompt;
  return start.ValuesFor(*start.subModeOf).prompt;
}

CEditDrawing::ClickHandler CEditDrawing::ResolveClickHandler(int tool, int& glitchNumber) {
  glitchNumber = 0;
  if (tool < 0 || tool >= kToolCount) return nullptr;
  if (tool == kToolArc && g_arcPointChoice == 1) return &CEditDrawing::ClickArcCentre;
  const ToolStart& row = kToolStarts[static_cast<std::size_t>(tool)];
  if (row.bySubMode.empty()) return row.values.handler;
  const auto subMode = static_cast<std::size_t>(*row.subModeOf);
  if (*row.subModeOf < 0 || subMode >= row.bySubMode.size()) {
    glitchNumber = row.subModeGlitch;
    return nullptr;
  }
  return row.bySubMode[subMode].handler;
}

void CEditDrawing::LeaveTool(int oldTool, int oldState, int newTool) {
  if (oldTool == kToolMove || oldTool == kToolCopy) ClearGrips();
  if (oldTool == kToolDelete) StopTimer(kTimerFlashChosen);
  if ((oldState == kStateCurveHandles || oldState == kStateControlPointDrag) &&
      GetPickCount() > 0) {
    DrawCurveHandles(2, nullptr);
  }
  if (oldTool == kToolModify && m_textState == kTextEditing && newTool == kToolValues) {
    // The text stays picked for Values, with its caret no longer blinking.
    m_textState = kTextKept;
    StopTimer(kTimerCaret);
  } else if (oldTool == kToolValues && m_textState == kTextKept && newTool != kToolModify) {
    // Leaving Values ends the edit kept for it, committed like any other.
    m_textState = kTextEditing;
  }
  CancelOperation();
  // The chain's start mark goes with the Line tool, after a gesture given up showed it again.
  if (oldTool == kToolLine) ClearMarks();
  GetOwnerView().RemovePromptButtons();
  CZephDoc* document = GetDocument();
  if (oldState == kStateObjectHide && document != nullptr) {
    // Leaving the hide choice commits it.
    for (int i = 0; i < document->GetItemCount(); ++i) {
      CDrawItem* item = document->GetItem(i);
      if (item->IsSelected()) item->SetHidden();
    }
  }
  if (newTool == kToolLine) ToggleLineStartMark(nullptr);
  if (newTool == kToolOrigin && oldTool == kToolOrigin) g_readoutOrigin = {};
  // Points chosen for a point operation are never carried into the next tool, nor into a
  // restarted choice.
  if (document != nullptr && document->GetSelectedPoints().GetCount() != 0) {
    ClearGrips();
    document->GetSelectedPoints().RemoveAll();
  }
}

int CEditDrawing::SetTool(int tool, int subMode) {
  LogScope trace(2425);
  LogNumber(tool);
  LogNumber(subMode);
  // Line continues a chain and cannot start without a New line click.
  const int wanted = tool == kToolLine && g_lineStartSet == 0 ? kToolNewLine : tool;
  if (wanted < 0 || wanted >= kToolCount || !IsToolAvailable(wanted)) {
    // Hunt and Grid have no click handler: they only switch the snap mode.
    return trace.Return(0, kLogHandled, 1);
  }
  const int oldTool = g_currentTool;
  const int oldState = g_toolState;
  LeaveTool(oldTool, oldState, wanted);

  g_currentTool = wanted;
  g_currentSubMode = subMode;
  m_actionId = 0;
  m_cursorReadout = 1;
  const ToolStart& start = kToolStarts[static_cast<std::size_t>(wanted)];
  const ToolStartValues& values = start.ValuesFor(subMode);
  g_toolState = values.state;
  if (start.restartsClick) m_clickStep = kStepIdle;
  if (start.subModeOf != nullptr) *start.subModeOf = subMode;
  ToolChoice choice{.oldTool = oldTool, .action = values.action};
  if (start.settings != nullptr) start.settings(*this, subMode, choice);
  m_actionId = choice.action;
  m_cursorReadout = choice.cursorReadout;

  m_chosenCount = 0;
  if (!choice.retainPicks) {
    m_pickList.clear();
    if (g_toolState == kStateObjectHide || oldState == kStateObjectHide) {
      RefreshHiddenObjects(1);
    } else if (GetSelectionShown() != 0) {
      EndChoosing();
    }
  }
  GetOwnerView().SetAction(m_actionId, choice.actionEnabled);
  m_promptId = values.prompt;
  RefreshPrompt();
  CZephDoc* document = GetDocument();
  if (choice.showOrderButtons && document != nullptr) {
    GetOwnerView().ShowOrderButtons(document->IsFrontmostFill(GetPicked(0)),
                                    document->IsBackmostFill(GetPicked(0)));
  }
  GetOwnerView().ShowObjectList(values.objectList ? 1 : 0);
  return trace.Return(1);
}

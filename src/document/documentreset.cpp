#include "document/documentreset.h"

#include "document/dochost.h"
#include "document/document.h"
#include "document/drawingfile.h"
#include "document/drawingfile_detail.h"
#include "document/fillsearch.h"
#include "document/itemref.h"
#include "document/legacyconvert.h"
#include "document/undo.h"
#include "document/wholedrawing.h"

void ResetDocumentState() {
  // The pieces a Break offer left belong to no document; they are freed before the items
  // library empties the split list that holds them.
  CZephDoc::FreeSplitPieces();
  CZephDoc::SetSplitListLimitForTest(-1);
  CZephDoc::SetItemListLimitForTest(kItemListLimit);
  CZephDoc::SetCornerTablesFailForTest(false);
  CItemRefList::SetGrowFailureForTests(false);
  DeleteAuxiliaryDocuments();
  SetDocumentHost(nullptr);
  SetOldTextMeasurer(nullptr);
  SetLegacyConversionHook(nullptr);
  SetSaveFaultForTest(0);
  SetSavePointObserverForTest(nullptr);
  SetTooManyItems(-1, 0);
  SetPlainFillSearchForTest(false);
  SetKeptCrossingsForTest(true);
  SetSearchWorkLimitForTest(0);
  ResetTraceState();
  SetHatchRoundLimitForTest(0);
  ZEPH_JOURNAL_GLOBALS(ZEPH_GLOBAL_RESET)
  ResetWholeDrawingGlobals();
}

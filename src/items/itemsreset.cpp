/*
 * Restores the items library's state by calling each module's reset in turn, starting with the
 * service registrations and ending with the intersection state and the path nodes.
 */
#include "items/itemsreset.h"

#include "items/bezieritem.h"
#include "items/dimensionitem.h"
#include "items/drawitem.h"
#include "items/ellipseitem.h"
#include "items/fillitem.h"
#include "items/floodedge.h"
#include "items/geometry.h"
#include "items/intersect.h"
#include "items/itemservices.h"
#include "items/textitem.h"
#include "items/usedsegments.h"
#include "items/valuefields.h"
#include "items/viewmapping.h"

void ResetItemsState() {
  ResetItemServices();
  // The shared value fields go first, before the value fields of each kind.
  ResetItemGlobals();  // with the shared value fields
  ResetBezierValueFields();
  ResetDimensionValueFields();
  ResetEllipseValueFields();
  ResetFillValueFields();
  ResetTextValueFields();
  ResetTextEditState();
  ResetFloodEdgeState();
  ResetGeometryGlobals();
  ResetViewGlobals();
  ResetIntersectionState();
  FreePathNodes();
}

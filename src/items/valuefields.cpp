/*
 * Defines the values bar's fields and start values from the shared list, and sets or resets the
 * published ids.
 */
#include "items/valuefields.h"

ZEPH_VALUE_FIELDS(ZEPH_GLOBAL_DEFINE)

void PublishFieldIds(std::initializer_list<std::int32_t> ids) {
  std::int16_t count = 0;
  for (std::int32_t id : ids) {
    if (count == kValueFieldLimit) break;
    g_valueFieldIds[count++] = id;
  }
  g_valueFieldCount = count;
}

void ResetValueFields() {
  ZEPH_VALUE_FIELDS(ZEPH_GLOBAL_RESET)
}

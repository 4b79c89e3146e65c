#pragma once
// A library's program-wide globals are listed once, in an X-macro of X(type, name, start)
// lines beside their library's header. These expand the list into the declarations (in the
// header), the definitions with their start values (in the library's source) and the body of
// the reset that gives each global its start value again, so the three cannot disagree. An
// empty start value is the type's value-initialised one; a type with a comma is named by an
// alias first.
//
// A list of parameters that a new drawing gives their defaults has a fourth column, New for
// those (their start value is the default) and Kept for those a new drawing leaves alone;
// ZEPH_GLOBAL_FOR_NEW_DRAWING expands it into the new drawing's resets.
#define ZEPH_GLOBAL_DECLARE(Type, Name, Start, ...) extern Type Name;
#define ZEPH_GLOBAL_DEFINE(Type, Name, Start, ...) Type Name = Type{Start};
#define ZEPH_GLOBAL_RESET(Type, Name, Start, ...) Name = Type{Start};
#define ZEPH_GLOBAL_FOR_NEW_DRAWING(Type, Name, Start, Drawing) \
  ZEPH_GLOBAL_FOR_NEW_DRAWING_##Drawing(Type, Name, Start)
#define ZEPH_GLOBAL_FOR_NEW_DRAWING_New(Type, Name, Start) Name = Type{Start};
#define ZEPH_GLOBAL_FOR_NEW_DRAWING_Kept(Type, Name, Start)

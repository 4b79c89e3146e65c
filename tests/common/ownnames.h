#pragma once
// Names beside a drawing that only begin like the temporaries of a save, and names that are
// temporaries of writers that are gone: a sweep must leave the first and remove the second.
#include <QString>

#include "support/safesave.h"

inline const char* const kNamesNotOurs[] = {
    ".~zephyr notes.txt",
    ".~zeph",
    ".~zeph12",
    ".~zeph12.abc",
    ".~zeph12.abcdefg",
    ".~zephx.abcdef",
    ".~zeph12.ABCDEF",
    ".~zeph012.abcdef",
    ".~zeph.abcdef",
    ".~zeph12.abc-ef",
    ".~zeph12345678901.abcdef",
};

inline const char* const kNamesOfGoneWriters[] = {
    ".~zeph1.abcdef",
    ".~zeph4194304.0a9zz1",
    ".~zeph12.000000",
};

// The i-th of many names of one gone writer, as the save makes them.
inline QString GoneWriterName(int i) {
  return QString::fromUtf16(kOwnTemporaryPrefix) + QStringLiteral("1.") +
         QString::number(i, 36).rightJustified(6, u'0');
}

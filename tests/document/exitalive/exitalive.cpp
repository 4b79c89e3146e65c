// A program that ends through exit() while the three auxiliary documents, their items and the
// spell checker are still alive, as the program ends when the display's connection is lost
// and the toolkit calls exit(): the static objects are then destroyed in an order no close
// handler chose, and whatever they log must find the log alive or closed, never freed.
//   zeph_exit_alive [logging]
// With "logging" the records also go to the log file (in the roaming data folder of the
// environment's XDG folders), and a glitch is reported just before the exit.
#include <QString>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "document/document.h"
#include "items/drawitem.h"
#include "spell/spell.h"
#include "support/log.h"

namespace {

void AddLines(CZephDoc& doc, int count) {
  for (int i = 0; i < count; ++i) {
    DrawItemPtr line = CreateItem(kItemLine);
    line->SetStart(i * 1000, 0);
    line->SetEnd(i * 1000, 5000 + i);
    doc.AddItem(line);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool logging = argc > 1 && std::strcmp(argv[1], "logging") == 0;
  g_loggingOn = logging;
  g_spellChecker = std::make_unique<CSpell>();
  if (CreateAuxiliaryDocuments() == 0) return 3;
  AddLines(*g_symbolLibraryDoc, 3);
  AddLines(*g_symbolDoc, 2);
  AddLines(*g_hatchSamplesDoc, 4);
  LogString(QStringLiteral("ending through exit()"));
  if (logging) {
    SetGlitchMessage(QStringLiteral("a glitch just before the exit"));
    ReportGlitch(1, 1);
  }
  std::exit(0);
}

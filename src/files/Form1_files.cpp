#include "core/Form1.h"

namespace Lumedra {

void Form1::chkFileSave_CheckedChanged() { }
void Form1::SpecFileSave(double dblCalc) { }
void Form1::createSaveFolder() { }
bool Form1::ReadCSV(const QString& FileName, int FileNum) { return false; }
bool Form1::FileReadWhite() { return false; }
bool Form1::FileReadDark() { return false; }
bool Form1::FileReadWLAxis() { return false; }
void Form1::txtWhiteFile1_Enter() { }
void Form1::txtWhiteFile1_Leave() { }
void Form1::txtDarkFile1_Enter() { }
void Form1::txtDarkFile1_Leave() { }
void Form1::txtWLAxisFile1_Enter() { }
void Form1::txtWLAxisFile1_Leave() { }
void Form1::btnOpenWhite1_Click() { }
void Form1::btnOpenDark1_Click() { }
void Form1::btnOpenWLAxis1_Click() { }
void Form1::btnCalLoad1_Click() { }
void Form1::subCalLoad(const QString& FileName) { }
void Form1::btnFileRead_Click() { }
void Form1::appendResultRow(double dblCalc) { }

}  // namespace Lumedra

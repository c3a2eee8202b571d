/*
 * Defines serial, barcode and sound members of Form1 with empty bodies, so callers link and
 * nothing happens; Form1_serial.cpp, Form1_barcode.cpp and Form1_sound.cpp define the same
 * members, so one program can link only one set.
 */
#include "core/Form1.h"

namespace Lumedra {

void Form1::RS232CReset() { }
void Form1::RS232CClose() { }
void Form1::btnRS232C_Click() { }
void Form1::btnRSSendSL_Click() { }
void Form1::btnRSSendST_Click() { }
bool Form1::serialOpen() const { return false; }
void Form1::serialWriteLine(const std::string& text) { }
void Form1::DelShowGraph() { }
void Form1::btnBarcode_Click() { }
// False reports the key as not taken, Enter included.
bool Form1::txtBarcode_KeyDown(int key) { return false; }
void Form1::txtBarcode_Enter() { }
void Form1::txtBarcode_Leave() { }
void Form1::subBeepOK() { }
void Form1::subBeepError() { }
void Form1::btnWaveError_Click() { }
void Form1::btnWaveOK_Click() { }
void Form1::btnMonitorWaveError_Click() { }
void Form1::btnMonitorWaveOK_Click() { }
void Form1::txtWaveError_Leave() { }
void Form1::txtWaveOK_Leave() { }

}  // namespace Lumedra

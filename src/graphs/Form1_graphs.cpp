#include "core/Form1.h"

namespace Lumedra {

void Form1::SetGraph() { }
void Form1::DrawGraph(int kind) { }
void Form1::ClearGraph(int kind) { }
void Form1::graphClearExe() { }
void Form1::btnClear_Click() { }
void Form1::btnGraphClear_Click() { }
void Form1::btnDiff1_Click() { }
void Form1::btnDiff2_Click() { }
void Form1::chkDispGraph_CheckedChanged() { }
void Form1::btnMarker_Click() { }
void Form1::dispMarkerButton() { }
void Form1::btnGrid_Click() { }
void Form1::dispGridButton() { }
void Form1::btnLatest_Click() { }
void Form1::dispLatestButton() { }
void Form1::btnMonitor_Click() { }
void Form1::dispMonitorButton() { }
void Form1::dispMarker(bool flg) { }

}  // namespace Lumedra

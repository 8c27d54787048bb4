#include "ViewRecordTypes.h"

#include "MAbstractTableView.h"
#include "MLayerCanvas.h"
#include "MMapLayer.h"
#include "MMapStackWindow.h"
#include "MMapWindow.h"
#include "MSerial.h"

namespace {

MSerial* NewTable() { return new MAbstractTableView; }

MSerial* NewLayerCanvas() { return new MLayerCanvas; }

} // namespace

void ViewRecordTypes::Register()
{
    QMap<int, MSerialCreator>& creators = serialCreators();
    // Files before 2.2.6 have no record lengths: a map window saved under its old tag must still be
    // made, or the views after it are lost.
    creators.insert(MSerial::Tag("mapw"), &MMapWindow::Create);
    creators.insert(MSerial::Tag("mapv"), &MMapWindow::Create);
    creators.insert(MSerial::Tag("tabl"), &NewTable);
    creators.insert(MSerial::Tag("mpsk"), &MMapStackWindow::Create);
    creators.insert(MSerial::Tag("lcnv"), &NewLayerCanvas);
    creators.insert(MSerial::Tag("mplr"), &MMapLayer::Create);
}

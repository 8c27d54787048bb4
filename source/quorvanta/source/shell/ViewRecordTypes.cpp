/*
 * Fills the view-kind registry with one entry per kind of view: a name, the current tag, a list of
 * older tags and the function that makes an empty view to be read into. The graph kinds follow
 * through their own registration.
 */
#include "shell/ViewRecordTypes.h"

#include "frames/MLayerCanvas.h"
#include "frames/ViewKindRegistry.h"
#include "graphwindows/MAnimatedGraphWindow.h"
#include "graphwindows/MGraphWindow.h"
#include "graphwindows/ProgramGraphKinds.h"
#include "layers/MMapLayer.h"
#include "map/MMapStackWindow.h"
#include "map/MMapWindow.h"
#include "tables/MAbstractTableView.h"

namespace {

// The registry takes a plain function, and a constructor has no address, so classes without a
// static Create used here get a small wrapper.
MSerial* NewTable() { return new MAbstractTableView; }

MSerial* NewLayerCanvas() { return new MLayerCanvas; }

} // namespace

void ViewRecordTypes::Register()
{
    // Files before 2.2.6 have no record lengths: a map window saved under its old tag must still be
    // made, or the views after it are lost.
    ViewKindRegistry::Register(
        { QStringLiteral("map window"), MSerial::Tag("mapw"), { MSerial::Tag("mapv") }, &MMapWindow::Create });
    ViewKindRegistry::Register({ QStringLiteral("table"), MSerial::Tag("tabl"), {}, &NewTable });
    ViewKindRegistry::Register({ QStringLiteral("map stack"), MSerial::Tag("mpsk"), {}, &MMapStackWindow::Create });
    ViewKindRegistry::Register({ QStringLiteral("layer canvas"), MSerial::Tag("lcnv"), {}, &NewLayerCanvas });
    // The tag comes from the layer class itself, so both places agree on it.
    ViewKindRegistry::Register({ QStringLiteral("map layer"), MMapLayer::kRecordTag, {}, &MMapLayer::Create });
    ViewKindRegistry::Register(
        { QStringLiteral("graph window"), MSerial::Tag("tmgw"), { MSerial::Tag("tmgf") }, &MGraphWindow::Create });
    // Records under the older tag go to the same creator as those under the current one.
    ViewKindRegistry::Register({ QStringLiteral("animated graph window"),
                                 MSerial::Tag("angw"),
                                 { MSerial::Tag("grph") },
                                 &MAnimatedGraphWindow::Create });
    ProgramGraphKinds::Register();
}

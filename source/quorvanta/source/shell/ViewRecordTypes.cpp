#include "shell/ViewRecordTypes.h"

#include "frames/MLayerCanvas.h"
#include "frames/ViewKindRegistry.h"
#include "graphs/M2DHistogramWidget.h"
#include "graphs/MAnimatedGraphWindow.h"
#include "graphs/M2TimeScatterPlotWidget.h"
#include "graphs/MBoxPlotWidget.h"
#include "graphs/MGraphWindow.h"
#include "graphs/MHistogramWidget.h"
#include "graphs/MPCPlotWidget.h"
#include "graphs/MScatterPlotWidget.h"
#include "graphs/MTimePlotWidget.h"
#include "graphs/MVariogramCloudWidget.h"
#include "layers/MMapLayer.h"
#include "map/MMapStackWindow.h"
#include "map/MMapWindow.h"
#include "tables/MAbstractTableView.h"

namespace {

MSerial* NewTable() { return new MAbstractTableView; }

MSerial* NewLayerCanvas() { return new MLayerCanvas; }

} // namespace

void ViewRecordTypes::Register()
{
    // Files before 2.2.6 have no record lengths: a map window saved under its old tag must still be
    // made, or the views after it are lost.
    ViewKindRegistry::Register({ QStringLiteral("map window"), MSerial::Tag("mapw"), { MSerial::Tag("mapv") },
                                 &MMapWindow::Create });
    ViewKindRegistry::Register({ QStringLiteral("table"), MSerial::Tag("tabl"), {}, &NewTable });
    ViewKindRegistry::Register({ QStringLiteral("map stack"), MSerial::Tag("mpsk"), {}, &MMapStackWindow::Create });
    ViewKindRegistry::Register({ QStringLiteral("layer canvas"), MSerial::Tag("lcnv"), {}, &NewLayerCanvas });
    ViewKindRegistry::Register({ QStringLiteral("map layer"), MMapLayer::kRecordTag, {}, &MMapLayer::Create });
    ViewKindRegistry::Register({ QStringLiteral("graph window"), MSerial::Tag("tmgw"), { MSerial::Tag("tmgf") },
                                 &MGraphWindow::Create });
    ViewKindRegistry::Register({ QStringLiteral("histogram"), MSerial::Tag("hswd"), { MSerial::Tag("hsvw") },
                                 &MHistogramWidget::Create });
    ViewKindRegistry::Register({ QStringLiteral("animated graph window"), MSerial::Tag("angw"),
                                 { MSerial::Tag("grph") }, &MAnimatedGraphWindow::Create });
    ViewKindRegistry::Register({ QStringLiteral("scatterplot"), MSerial::Tag("spwd"), { MSerial::Tag("spvw") },
                                 &MScatterPlotWidget::Create });
    ViewKindRegistry::Register({ QStringLiteral("2D histogram"), MSerial::Tag("h2wd"), { MSerial::Tag("h2vw") },
                                 &M2DHistogramWidget::Create });
    ViewKindRegistry::Register({ QStringLiteral("box plot"), MSerial::Tag("bpwd"), { MSerial::Tag("bxpv") },
                                 &MBoxPlotWidget::Create });
    ViewKindRegistry::Register({ QStringLiteral("two-time scatterplot"), MSerial::Tag("tspw"),
                                 { MSerial::Tag("tspv") }, &M2TimeScatterPlotWidget::Create });
    ViewKindRegistry::Register({ QStringLiteral("time plot"), MSerial::Tag("tpwd"), { MSerial::Tag("tpvw") },
                                 &MTimePlotWidget::Create });
    ViewKindRegistry::Register({ QStringLiteral("PC plot"), MSerial::Tag("pcwd"), { MSerial::Tag("pcvw") },
                                 &MPCPlotWidget::Create });
    ViewKindRegistry::Register({ QStringLiteral("variogram cloud"), MSerial::Tag("vcwd"), { MSerial::Tag("vcvw") },
                                 &MVariogramCloudWidget::Create });
}

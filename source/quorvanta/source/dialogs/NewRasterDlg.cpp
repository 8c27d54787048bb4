/*
 * Makes an empty raster from a parent geography's extent and either a column count or a pixel
 * width. Create checks the input, lets GridLattice work out columns and rows, fits the bounds, and
 * then sets up the raster with the parent's attributes. The result waits in mRasterGeography until
 * the caller takes it. A refused attempt leaves that member null.
 */
#include "dialogs/NewRasterDlg.h"

#include "ControllerBase.h"
#include "base/LogTime.h"
#include "base/ProgramServices.h"
#include "geography/GridLattice.h"
#include "geography/MGeoRasterData.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

namespace {

const MatchingGridDlg::Texts kTexts {
    "Create new raster geography",
    "NewRasterDlgBase",
    "Raster name:",
    "Raster geography",
    "Raster columns:",
    "Pixel width:",
    "Pixel width (unit: %1):",
    " raster",
    "Data_Preparation/new/Create_New_Raster.htm",
    "in the create raster dialog",
    nullptr,
};

void Warn(const char* title, const char* text)
{
    ProgramServices::warningBox(QString::fromLatin1(title), QString::fromLatin1(text));
}

} // namespace

NewRasterDlg::NewRasterDlg(const QMap<int, MGeoData*>& geographies, int preselectedId)
    : MatchingGridDlg(kTexts, geographies.values(), preselectedId)
{
    Start();
}

NewRasterDlg::~NewRasterDlg() = default;

bool NewRasterDlg::Create()
{
    // A raster left from an earlier attempt is dropped first, so that a failure below cannot leave
    // an outdated one behind.
    mRasterGeography.reset();
    MGeoData* parent = CurrentParent();
    if (!parent)
        return false;
    const bool byWidth = widthRadioButton->isChecked();
    const double width = widthLineEdit->text().toDouble();
    // Text that is not a number converts to 0 and is refused here too. The negated comparison also
    // catches NaN, which "width <= 0" would let through.
    if (byWidth && !(width > 0)) {
        Warn("Invalid parameter", "The pixel width must be greater than zero");
        return false;
    }
    const RectInT extent = parent->GetBoundingRect();
    const Rect2D space = extent.Space();
    const GridLattice lattice =
        byWidth ? GridLattice::ByWidth(space, width) : GridLattice::ByColumns(space, columnsSpinBox->value());
    // The flat extent is tested before the general validity, so that the user gets the specific
    // reason and not the message about size.
    if (lattice.refusal() == GridLattice::Refusal::FlatExtent) {
        Warn("Invalid geography", "A raster can't be created.  The geography has a width or height of zero (or "
                                  "consists of a single point)");
        return false;
    }
    if (!lattice.IsValid()) {
        Warn("Invalid dimensions", "The raster is too large to be created");
        return false;
    }
    const int columns = lattice.Columns();
    const int rows = lattice.Rows();
    QRectF bounds(space.xmin, space.ymin, space.xmax - space.xmin, space.ymax - space.ymin);
    // By columns, the bounds stay exactly the parent's extent. By width, whole pixels may cover
    // more than that: with an extent 95 wide, pixels of 10 and 10 columns, the raster is 100 wide,
    // ox is 2.5 and the left edge moves to xmin - 2.5.
    if (byWidth) {
        // Every pixel is width by width, and the raster is centred on the parent's extent.
        const double ox = (columns * width - bounds.width()) / 2;
        const double oy = (rows * width - bounds.height()) / 2;
        bounds = QRectF(space.xmin - ox, space.ymin - oy, columns * width, rows * width);
    }

    auto raster = std::make_unique<MGeoRasterData>(nameLineEdit->text(), parent->GetTimeBounds(),
                                                   parent->GetTheTimeFormat(), ControllerBase::GetVELTDataPath());
    // On failure the local unique_ptr frees the raster, and the member stays null.
    if (!raster->InitializeAttributes(columns, rows, bounds)) {
        Warn("Invalid dimensions", "The raster is too large to be created");
        return false;
    }
    raster->SetStatic(parent->IsStatic());
    const QString when = LogTimeNow();
    // The two-argument arg() replaces both markers in one pass, so a geography name that itself
    // contains "%1" is kept as it is.
    QString history = QStringLiteral("Raster created on %1 from %2 geography.\n").arg(when, parent->GetName());
    if (byWidth)
        history += QStringLiteral("Pixel width = ") + widthLineEdit->text();
    else
        history += QString::number(rows) + QStringLiteral(" rows by") + QString::number(columns)
                   + QStringLiteral(" columns\n");
    MMetaData metaData = parent->GetMetaData();
    metaData.setTag(QStringLiteral("History"), history);
    raster->SetMetaData(metaData);
    // The member is set as the last step, so a non-null raster has its size, static flag and
    // metadata in place.
    mRasterGeography = std::move(raster);
    return true;
}

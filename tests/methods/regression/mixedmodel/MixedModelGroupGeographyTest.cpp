// Mixed model regression with a group geography: NY8's tracts (package spData, imported from
// tests/data/spdata) grouped by the 3 x 3 grid that mixed.R made with sf::st_make_grid over them.
// Every tract's centroid falls in the cell sf::st_within finds, and the fit with that grouping,
// its random intercepts and the three datasets of the grid's cells equal lmer's.

#include "MixedModelGroups.h"
#include "MixedModelMethodFixture.h"

namespace {

// ImportTracts fills mGeography and mIds with the tracts and their fields, while Grid returns the
// id of a second geography that serves as the grouping. Both keep the order of their source, so an
// object's index can be compared directly with a position in the reference lists.
class Ny8Grid : public MixedMethodProject
{
protected:
    // The tracts as polygons (every part a ring), with the model's fields as datasets.
    void ImportTracts()
    {
        // The name carries no extension, so the same base opens both the shapes and the attribute
        // table.
        const QByteArray base = QFile::encodeName(TestPaths::Data(QStringLiteral("spdata/NY8_utm18")));
        SHPHandle shp = SHPOpen(base.constData(), "rb");
        ASSERT_TRUE(shp != nullptr);
        int count = 0;
        SHPGetInfo(shp, &count, nullptr, nullptr, nullptr);
        // Objects are created in shape order, which makes tract i the owner of record i in the
        // attribute table. The callback returns false as soon as a polygon is refused.
        mGeography = BuildGeography(QRectF(0, 0, 1e7, 1e7), 0, 100, [&] {
            for (int i = 0; i < count; ++i) {
                SHPObject* object = SHPReadObject(shp, i);
                QList<QList<QPointF>> rings;
                for (int part = 0; part < object->nParts; ++part) {
                    // The file stores only where each part starts; the last part runs to the
                    // vertex count. Starts { 0, 5 } with 9 vertices give the ranges 0 to 4 and 5
                    // to 8.
                    const int end = part + 1 < object->nParts ? object->panPartStart[part + 1] : object->nVertices;
                    QList<QPointF> ring;
                    for (int v = object->panPartStart[part]; v < end; ++v)
                        ring << QPointF(object->padfX[v], object->padfY[v]);
                    rings << ring;
                }
                // The coordinates are already copied into rings, so the shape is released here,
                // before the early return below can skip it.
                SHPDestroyObject(object);
                if (!VELT_AddPolygonToChain(unsigned(VELT_CreateNewObjectChain()), rings, Span(0, 100)))
                    return false;
            }
            return true;
        });
        // The callback reads from this handle, so it is closed only once the geography is built,
        // yet before the assertion that may leave the function.
        SHPClose(shp);
        ASSERT_GE(mGeography, 0);
        DBFHandle dbf = DBFOpen(base.constData(), "rb");
        ASSERT_TRUE(dbf != nullptr);
        for (const char* field : { "Z", "PEXPOSURE", "PCTAGE65P", "PCTOWNHOME" }) {
            const int f = DBFGetFieldIndex(dbf, field);
            QVector<double> values;
            for (int r = 0; r < DBFGetRecordCount(dbf); ++r)
                values << DBFReadDoubleAttribute(dbf, r, f);
            mIds[QString::fromLatin1(field)] = Dataset(mGeography, values, 0, 100, QString::fromLatin1(field));
        }
        DBFClose(dbf);
    }

    // The cells from the rings mixed.R wrote, in its order.
    int Grid(const MixedReference& r)
    {
        return BuildGeography(QRectF(0, 0, 1e7, 1e7), 0, 100, [&] {
            // The key "grid" occurs once per cell, so all its lines are taken; operator[] would
            // give only the first. Numbers come as x, y pairs, so ten of them make five points,
            // and an odd one at the end would be ignored.
            for (const QVector<double>& coordinates : r.lines.value(QStringLiteral("grid"))) {
                QList<QPointF> ring;
                for (int k = 0; k + 1 < coordinates.size(); k += 2)
                    ring << QPointF(coordinates[k], coordinates[k + 1]);
                if (!VELT_AddPolygonToChain(unsigned(VELT_CreateNewObjectChain()), ring, Span(0, 100)))
                    return false;
            }
            return true;
        });
    }
};

TEST_F(Ny8Grid, CentroidsFallInSfsCellsAndTheFitIsLmers)
{
    const MixedReference& r = Reference("ny8_grid");
    ImportTracts();
    const int grid = Grid(r);
    ASSERT_GE(grid, 0);
    ASSERT_EQ(9u, VELT_GetGeographyProperties(grid).objectCount);

    MixedModelGroups groups;
    QString error;
    ASSERT_TRUE(GroupByGeography(mGeography, VELT_GetGeographyProperties(grid), 50, groups, error))
        << error.toStdString();
    const QVector<double> cells = r["cell"];
    ASSERT_EQ(281, cells.size());
    // Starts at -1, meaning in no cell. That lets the loop notice a tract listed twice, and a
    // tract left out keeps -1 for the comparison with the reference.
    QVector<int> found(281, -1);
    for (int g = 0; g < groups.members.size(); ++g)
        for (int id : groups.members[g]) {
            ASSERT_TRUE(id >= 0 && id < 281);
            EXPECT_EQ(-1, found[id]) << "tract " << id << " in two cells";
            found[id] = g;
        }
    for (int i = 0; i < 281; ++i)
        EXPECT_EQ(int(cells[i]), found[i]) << "tract " << i;

    const int model = Model(mGeography, mIds["Z"], { mIds["PEXPOSURE"], mIds["PCTAGE65P"], mIds["PCTOWNHOME"] },
                            { false, false, false }, true, -1, grid);
    // Taken before the run and compared afterwards, to show that fitting leaves the stored model
    // unchanged.
    const QByteArray stored = StoredBytes(mGeography, model);
    MixedRunSettings settings;
    settings.structure = QStringLiteral("Variance components");
    // The stopping criterion is far below the 1e-6 used in the comparisons, so that stopping early
    // does not show up as a difference.
    settings.criterion = 1e-12;
    ASSERT_TRUE(RunMixedModelRegression(Parameters(mGeography, model, settings), &report, &workspace))
        << recorder.log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(stored, StoredBytes(mGeography, model));

    const QStringList labels { "Intercept", "PEXPOSURE", "PCTAGE65P", "PCTOWNHOME" };
    for (int i = 0; i < labels.size(); ++i) {
        // The row has three values; the first two, estimate and standard error, are compared with
        // the reference.
        const QVector<double> row = Row("Fixed Coefficients", labels[i]);
        ASSERT_EQ(3, row.size()) << labels[i].toStdString();
        ExpectNear({ r["beta"][i], r["sebeta"][i] }, row.mid(0, 2), 1e-6, labels[i].toStdString());
    }
    const QVector<double> covariance = r["covpar"];
    // The variance between cells is judged against the larger of the reference parameters, not
    // against its own size.
    ExpectNear({ covariance[0] }, Row("Covariance Parameter Estimates", QStringLiteral("Intercept")).mid(0, 1), 1e-6,
               "cell variance", Largest(covariance));
    ExpectNear({ covariance[1] }, Row("Covariance Parameter Estimates", QStringLiteral("Variance")).mid(0, 1), 1e-6,
               "residual variance");

    // The grid's datasets: the three of the random intercept, each cell's value at its index.
    const int means = Output(grid, QStringLiteral("Intercept random means"));
    ASSERT_GE(means, 0);
    // The standard errors and p-values are only checked to exist; the reference comparison covers
    // the means.
    EXPECT_GE(Output(grid, QStringLiteral("Intercept stderrs")), 0);
    EXPECT_GE(Output(grid, QStringLiteral("Intercept p_values")), 0);
    // There is one random effect per cell, so the reference list needs no stride and entry g is
    // the value of cell g.
    const QVector<double> ranef = r["ranef"];
    ExpectNear(ranef, Values(means, 50), 1e-6, "random intercepts");
    // The means belong to the tracts and are read from their geography, in tract order, at a time
    // inside the data's span.
    ExpectNear(r["conditional"], Values(Output(mGeography, QStringLiteral("Estimated conditional mean")), 50), 1e-6,
               "conditional mean");
    ExpectNear(r["marginal"], Values(Output(mGeography, QStringLiteral("Estimated marginal mean")), 50), 1e-6,
               "marginal mean");
}

} // namespace

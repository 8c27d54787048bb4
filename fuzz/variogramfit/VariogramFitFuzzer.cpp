// libFuzzer entry of the variogram model fit: random empirical variograms, bounds (through the lags
// they are set from), model types, structure counts, lag weights and evaluation limits. An input is
// a .fitsetup text (tests/data/variogram/fit_setups) or bytes read as below. Every fit must end
// within its evaluation limits with a finite model inside its bounds or with nothing fitted, and the
// fit's front end must return a valid model or say why it did not.

#include "FitSetup.h"
#include "VariogramFunctions.h"

#include <QByteArray>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The bytes of an input, taken from the front; zeros once they run out.
struct Bytes
{
    const uint8_t* data;
    size_t size;
    uint8_t Byte()
    {
        if (size == 0)
            return 0;
        --size;
        return *data++;
    }
    uint32_t Word()
    {
        uint32_t word = 0;
        for (int i = 0; i < 4; ++i)
            word = word << 8 | Byte();
        return word;
    }
    double Raw()
    {
        uint64_t bits = uint64_t(Word()) << 32 | Word();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
};

// A value of one of the forms that reach the fit: any double, one of a unit's lags (one ulp from 1
// among them), or a value spread over many orders of magnitude.
double Value(Bytes& in, double unit)
{
    switch (in.Byte() % 4) {
    case 0: return in.Raw();
    case 1: return std::nextafter(1.0, 2.0 + in.Byte()) * (1 + in.Byte() % 8);
    case 2: return unit * (1 + in.Byte()) / 16.0;
    default: return std::ldexp(1.0 + in.Word() / 4294967296.0, int(in.Byte()) - 128);
    }
}

FitSetup Decode(Bytes in)
{
    FitSetup setup;
    setup.directions = 1 + in.Byte() % 4;
    setup.maxLags = 1 + in.Byte() % 12;
    setup.structures = 1 + in.Byte() % 2;
    setup.types[0] = 1 + in.Byte() % 5;
    setup.types[1] = 1 + in.Byte() % 5;
    setup.lagWeight = 1 + in.Byte() % 5;
    setup.fitNugget = in.Byte() % 2 == 0;
    setup.maxEvaluations = 1 + int(in.Word() % 4000);
    const double distanceUnit = std::ldexp(1.0, int(in.Byte() % 64) - 24);
    const double gammaUnit = std::ldexp(1.0, int(in.Byte() % 64) - 32);
    const int cells = setup.directions * setup.maxLags;
    for (int cell = 0; cell < cells; ++cell) {
        const uint8_t kind = in.Byte();
        setup.pairCounts.append(kind % 3 == 0   ? double(in.Byte())
                                : kind % 3 == 1 ? double(in.Word() % 5000000)
                                                : Value(in, 100.0));
        setup.meanDistances.append(kind / 3 % 2 == 0
                                       ? distanceUnit * (cell / setup.directions + 1) * (1.0 + in.Byte() / 256.0)
                                       : Value(in, distanceUnit));
        setup.semivariances.append(kind / 6 % 2 == 0 ? gammaUnit * (1.0 + in.Byte() / 16.0) : Value(in, gammaUnit));
    }
    return setup;
}

[[noreturn]] void Finding(const char* what, const QString& detail)
{
    std::fprintf(stderr, "variogram fit: %s: %s\n", what, qPrintable(detail));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FitSetup setup;
    const QByteArray text = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    if (!(text.startsWith("mode ") && FitSetup::Parse(text, setup)))
        setup = Decode({ data, size });

    const VariogramFunctions::NestedFitResult fit = setup.Fit();
    const QString problem = setup.Problem(fit);
    if (!problem.isEmpty())
        Finding("FitNestedModel", problem);

    // The front end, with the setup's types as its candidates.
    VariogramFitReport report;
    const VariogramModelAtT model =
        VariogramFunctions::CalculateBestModel(setup.structures, setup.Empirical(), setup.fitNugget, setup.lagWeight,
                                               { setup.types[0] }, { setup.types[1] }, 0.0, &report);
    if (report.outcome == VariogramFitReport::Fitted) {
        if (!model.isValid() || !std::isfinite(report.objective))
            Finding("CalculateBestModel", QStringLiteral("fitted, with objective %1").arg(report.objective));
        for (const VariogramBasicModel& structure : model.basicModels)
            if (!std::isfinite(structure.contribution) || !std::isfinite(structure.maximumRange)
                || !std::isfinite(structure.minimumRange))
                Finding("CalculateBestModel", QStringLiteral("a structure that is not finite"));
    } else if (report.Message().isEmpty()) {
        Finding("CalculateBestModel", QStringLiteral("outcome %1 without a message").arg(int(report.outcome)));
    }
    return 0;
}

#pragma once
// Runs a peer's script (R) beside the benchmarks and returns the first line it prints, or nothing
// when the command fails or prints nothing; the label of a run whose R peer did not run; the
// points a peer reads.

#include <QFile>
#include <QPointF>
#include <QString>
#include <QTextStream>
#include <QVector>

#include <cstdio>
#include <optional>
#include <sstream>
#include <string>

inline constexpr const char* kSpdepMissing =
    "peer missing: Rscript with spdep and sf did not run (apt-get install -y r-cran-spdep r-cran-sf)";

inline std::optional<std::string> FirstLineOf(const std::string& command)
{
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return std::nullopt;
    char line[256] = {};
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    pclose(pipe);
    if (!read)
        return std::nullopt;
    return std::string(line);
}

// The first number an R expression prints (it must not hold double quotes or dollar signs, which
// the shell would take), or -1 when R did not run.
inline double FirstNumberFromR(const std::string& expression)
{
    double number = -1;
    if (const auto line = FirstLineOf("Rscript -e \"" + expression + "\" 2>/dev/null"))
        std::istringstream(*line) >> number;
    return number;
}

// Writes a row of x, y and the value for each point, in full precision; false when the file could
// not be written.
inline bool WritePointValues(const QString& path, const QVector<QPointF>& positions, const QVector<double>& values)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out.setRealNumberPrecision(17);
    for (int i = 0; i < positions.size(); ++i)
        out << positions.at(i).x() << ' ' << positions.at(i).y() << ' ' << values.at(i) << '\n';
    return true;
}

#pragma once
// Peak resident memory of this process, and a peer's command run beside a benchmark: its wall
// seconds and its own peak memory. A child's peak as getrusage reports it starts from this process's
// (exec records the peak of the memory it replaces), so the peer's is taken from GNU time, which
// measures the peer from a process of its own size.

#include <benchmark/benchmark.h>

#include <QFile>
#include <QString>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

// In MiB, as the kernel counts it.
inline double PeakMiB()
{
    rusage usage {};
    if (getrusage(RUSAGE_SELF, &usage) != 0)
        return -1;
    return double(usage.ru_maxrss) / 1024.0;
}

struct PeerRun
{
    // Negative when the command failed or is not installed.
    double seconds = -1;
    // Negative when GNU time is not installed.
    double peakMiB = -1;
};

// Runs the shell command (without redirections; its output is discarded), with scratch files in
// the folder.
inline PeerRun RunPeer(const std::string& command, const QString& folder)
{
    const QString peakFile = folder + QStringLiteral("/peer-peak-kib");
    const bool timed = access("/usr/bin/time", X_OK) == 0;
    const std::string run = (timed ? "/usr/bin/time -f %M -o '" + peakFile.toStdString() + "' " : std::string())
                            + command + " >/dev/null 2>&1";
    PeerRun peer;
    const auto start = std::chrono::steady_clock::now();
    if (std::system(run.c_str()) != 0)
        return peer;
    peer.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    QFile peak(peakFile);
    bool read = false;
    const double kib = timed && peak.open(QIODevice::ReadOnly) ? peak.readAll().trimmed().toDouble(&read) : 0;
    if (read)
        peer.peakMiB = kib / 1024.0;
    return peer;
}

// The label of a run whose ogr2ogr peer could not be timed.
inline constexpr const char* kOgr2OgrMissing =
    "peer missing: ogr2ogr failed or is not installed (apt-get install gdal-bin)";

// The ogr2ogr peer's counters beside ours, or the missing-peer label.
inline void ReportOgr2OgrPeer(benchmark::State& state, double oursSeconds, const PeerRun& peer)
{
    if (peer.seconds <= 0) {
        state.SetLabel(kOgr2OgrMissing);
        return;
    }
    state.counters["ogr2ogr_s"] = peer.seconds;
    state.counters["ours_over_ogr2ogr"] = oursSeconds / peer.seconds;
    if (peer.peakMiB > 0)
        state.counters["ogr2ogr_peak_MiB"] = peer.peakMiB;
}

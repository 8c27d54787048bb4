#pragma once
// The settings block at the top of the mixed-model report.

#include "MethodParameter.h"

#include <QString>
#include <QVector>

// Parameters by position: geography and model ids (0, 1), regression type, estimation procedure,
// variance structure and algorithm (2 to 5), convergence criterion (6), the iteration limits (7, 8)
// and the start and end times (11, 12). A parameter vector too short for them, or a model the
// store does not hold, is an internal error.
bool WriteMixedModelReportHeader(const QVector<MethodParameter>& parameters, QString& text);

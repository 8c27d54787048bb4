/*
 * Wraps one PROJ transformation together with a context of its own. Construction does not throw on
 * a bad definition: it leaves the projection null and a text in mError, which Create turns into a
 * null result. Forward and Inverse share Transform, which hands the numbers to PROJ in the units
 * it is given.
 */
#include "ProjBridge.h"

#include <proj.h>

#include <cmath>

ProjBridge::ProjBridge(const QString& initString)
{
    mContext = proj_context_create();
    if (!mContext) {
        mError = QStringLiteral("no PROJ context");
        return;
    }
    proj_log_level(mContext, PJ_LOG_NONE);
    const QByteArray text = initString.toLocal8Bit();
    mProjection = proj_create(mContext, text.constData());
    if (!mProjection)
        mError = QString::fromUtf8(proj_context_errno_string(mContext, proj_context_errno(mContext)));
}

ProjBridge::~ProjBridge()
{
    // The projection was created in the context, so it has to go first.
    if (mProjection)
        proj_destroy(mProjection);
    if (mContext)
        proj_context_destroy(mContext);
}

ProjBridge* ProjBridge::Create(const QString& initString, QString* error)
{
    ProjBridge* bridge = new ProjBridge(initString);
    if (bridge->IsValid())
        return bridge;
    if (error)
        *error = bridge->ErrorText();
    delete bridge;
    return nullptr;
}

bool ProjBridge::Forward(double& x, double& y) { return Transform(true, x, y); }

bool ProjBridge::Inverse(double& x, double& y) { return Transform(false, x, y); }

bool ProjBridge::Transform(bool forward, double& x, double& y)
{
    if (!mProjection)
        return false;
    // PROJ's error number is sticky: without the reset, one failed point would make the later good
    // ones fail too.
    proj_errno_reset(mProjection);
    PJ_COORD in = proj_coord(x, y, 0.0, 0.0);
    PJ_COORD out = proj_trans(mProjection, forward ? PJ_FWD : PJ_INV, in);
    if (proj_errno(mProjection) != 0 || out.v[0] == HUGE_VAL || out.v[1] == HUGE_VAL || !std::isfinite(out.v[0])
        || !std::isfinite(out.v[1]))
        return false;
    // Written on success only, so a failed call leaves the caller's coordinates as they were.
    x = out.v[0];
    y = out.v[1];
    return true;
}

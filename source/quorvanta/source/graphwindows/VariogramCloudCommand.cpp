/*
 * Turns the user's answers in a parameters dialog into a graph request and opens it. The dialog is
 * called through GraphRequests::variogramCloudDialog, which has to be set before Run is called.
 * The whole sequence is a lambda run by ErrorReporting::RunCommand, so returning from it on cancel
 * ends the command before a request exists.
 */
#include "graphwindows/VariogramCloudCommand.h"

#include "MDataSource.h"
#include "MGeoData.h"
#include "base/ErrorReporting.h"
#include "base/ProgramServices.h"
#include "frames/GraphRequests.h"
#include "plots/MVariogramCloudWidget.h"
#include "velt_error.h"

#include <QObject>

#include <cmath>

void VariogramCloudCommand::Run(ProgramServices& controller, const DataId& preselected)
{
    ErrorReporting::RunCommand(QObject::tr("creating a variogram cloud plot"), [&] {
        VELT_ASSERT(GraphRequests::variogramCloudDialog);
        GraphRequests::VariogramCloudChoice choice;
        if (!GraphRequests::variogramCloudDialog(controller.GetVectorGeographies(), preselected, choice))
            return;
        MDataSource* source = choice.geography ? choice.geography->GetDataSource() : nullptr;
        VELT_ASSERT(source);
        bool number = false;
        double range = choice.range.toDouble(&number);
        // Only a finite number is a range; anything else counts as none given.
        if (!number || !std::isfinite(range))
            range = 0.0;
        GraphRequests::Request request = GraphRequests::Of(MVariogramCloudWidget::kRecordTag, choice.geography,
                                                           { choice.dataset }, source->GetDisplayName(choice.dataset));
        request.range = range;
        request.angle = choice.angle;
        request.angleTolerance = choice.angleTolerance;
        request.bandwidth = choice.bandwidth;
        GraphRequests::Open(controller, request);
    });
}

#include "VarigonMethods.h"

namespace
{
StatsMethodInfo Record(int id, const char* key, const char* menuPath, const char* name, const char* helpPath,
                       bool useTab, bool showInMenu)
{
    StatsMethodInfo method;
    method.id = id;
    method.key = QString::fromUtf8(key);
    method.menuPath = QString::fromUtf8(menuPath);
    method.name = QString::fromUtf8(name);
    method.helpPath = QString::fromUtf8(helpPath);
    method.useTab = useTab;
    method.showInMenu = showInMenu;
    return method;
}
} // namespace

StatsMethodInfo KrigingMethodInfo()
{
    return Record(VarigonMethod::Kriging, "UnivariateKriging", "", "Kriging",
                  "Statistics/Kriging/Perform_Univariate_Kriging.htm", true, true);
}

StatsMethodInfo SGSMethodInfo()
{
    return Record(VarigonMethod::SGS, "SGS", "Kriging", "Sequential Gaussian simulation", "", true, false);
}

StatsMethodInfo PoissonSmoothingMethodInfo()
{
    return Record(VarigonMethod::PoissonSmoothing, "PoissonSmoothing", "Smoothing", "Poisson smoother",
                  "Statistics/Smoothing/Poisson_Smoother.htm", false, true);
}

StatsMethodInfo NoiseFilteringMethodInfo()
{
    return Record(VarigonMethod::NoiseFiltering, "NoiseFiltering", "Smoothing", "Noise filtering", "", false, true);
}

StatsMethodInfo PFieldMethodInfo()
{
    return Record(VarigonMethod::PField, "PField", "Kriging", "P-field simulation", "", true, false);
}

std::vector<StatsMethodInfo> VarigonMethodInfos()
{
    return { KrigingMethodInfo(), SGSMethodInfo(), PoissonSmoothingMethodInfo(), NoiseFilteringMethodInfo(),
             PFieldMethodInfo() };
}

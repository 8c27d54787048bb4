/*
 * Maps type codes to functions that make the matching parameter widget.
 */
#include "ParameterWidgetFactory.h"

#include <QMap>

namespace {

// The map is built on first use, so even static initializers can register.
QMap<int, ParameterWidgetFactory::Maker>& Makers()
{
    static QMap<int, ParameterWidgetFactory::Maker> makers;
    return makers;
}

} // namespace

// A later registration for the same code replaces the earlier one.
void ParameterWidgetFactory::Register(int typeCode, Maker maker) { Makers().insert(typeCode, std::move(maker)); }

void ParameterWidgetFactory::Unregister(int typeCode) { Makers().remove(typeCode); }

bool ParameterWidgetFactory::CanMake(int typeCode) { return Makers().contains(typeCode); }

// Gives null for a code without a maker.
CustomMethodParameter* ParameterWidgetFactory::Make(QWidget* page, const MethodParameterInfo& descriptor)
{
    const auto maker = Makers().find(descriptor.type);
    return maker == Makers().end() ? nullptr : (*maker)(page, descriptor);
}

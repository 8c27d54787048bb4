#pragma once
// The colour and symbol schemes that a method asks for with its map and graph requests, made into
// the application's scheme bindings.

#include "ColorSchemeInfo.h"
#include "SymbolSchemeInfo.h"
#include "schemes/MLayerColorScheme.h"
#include "schemes/MLayerSymbolScheme.h"

// The scheme the request describes, bound to its datasets. Colouring by value needs a numeric
// dataset with values: without one a request other than single, categorical or true colour is
// drawn in grey. A hue-and-saturation request needs two datasets, four colours and four values
// (an internal error otherwise), a continuous one as many colours as values.
MLayerColorScheme CreateColorSchemeFromInfo(const ColorSchemeInfo& info);
// The scheme the request describes, bound to its dataset; a classified request without a numeric
// dataset with values gets symbol 0. An unknown type gives a binding without a scheme.
MLayerSymbolScheme CreateSymbolSchemeFromInfo(const SymbolSchemeInfo& info);

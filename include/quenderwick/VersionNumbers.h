#pragma once
// Data versions: what this library writes, and the version of the stream being read, which every
// reader of the data model branches on. A version text a.b.c is the number a*100000 + b*1000 + c.

#include "quenderwick_export.h"

#include <QString>

extern QUENDERWICK_EXPORT const int serializationVersionNumber;
extern QUENDERWICK_EXPORT const int productVersionNumber;
// The product version as the program shows it and writes it at the head of a project.
extern QUENDERWICK_EXPORT const QString productVersionText;
extern QUENDERWICK_EXPORT int loadingVersionNumber;
extern QUENDERWICK_EXPORT QString loadingVersionText;

// Keeps the text and sets loadingVersionNumber from its first three "."-separated sections
// (a missing or non-numeric section counts 0): "4.00.021" gives 400021.
QUENDERWICK_EXPORT void SetQuenderwickVersionLoading(const QString& version);

#pragma once
// Data versions: what this library writes, and the version of the stream being read, which every
// reader of the data model branches on. A version text a.b.c is the number a*100000 + b*1000 + c.

#include <QString>

extern const int serializationVersionNumber;
extern const int productVersionNumber;
// The product version as the program shows it and writes it at the head of a project.
extern const QString productVersionText;
extern int loadingVersionNumber;
extern QString loadingVersionText;

// Keeps the text and sets loadingVersionNumber from its first three "."-separated sections
// (a missing or non-numeric section counts 0): "4.00.021" gives 400021.
void SetQuenderwickVersionLoading(const QString& version);

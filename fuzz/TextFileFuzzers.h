#pragma once
// Harnesses for the program's readers of texts from outside: the expression language of the
// dataset calculator, the XML of colour schemes, the log's HTML, first-generation problem files and
// the update file from the maker's server. Each reads the bytes and checks what it accepted.

#include <cstddef>
#include <cstdint>

// First byte: the geography's time format (0 to 3); then the formula. A tree the parser accepts is
// evaluated for every object of a small data set at several times and realizations.
int FuzzExpression(const uint8_t* data, size_t size);
// The bytes as UTF-8 scheme XML; a scheme read must write XML that reads back to the same XML, and
// its stream record must read back to the same scheme (lines compared in sorted order, as a
// category's values are a set).
int FuzzSchemeXml(const uint8_t* data, size_t size);
// The bytes as UTF-8 log HTML: a text the log's measure passes is shown by the log view at once (a
// slow one is a finding by the run's time limit: the measure let through what Qt takes long over).
int FuzzLogHtml(const uint8_t* data, size_t size);
// A problem file: the problems of an accepted file stay within the counts and name no file
// outside the file's folder; a refused one says why.
int FuzzProblemFile(const uint8_t* data, size_t size);
// An update file: an accepted one links only to https addresses.
int FuzzUpdateFile(const uint8_t* data, size_t size);

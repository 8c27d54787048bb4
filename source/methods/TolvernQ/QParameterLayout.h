#pragma once
// Where each input sits in the parameter vector of the Q method and of its focus variant Qf, which
// has the focus geography second and no exposure by age (-1 for an input a method does not have).

struct QParameterLayout
{
    int count;
    int caseDataset;
    int focusGeography;
    int randomization;
    int weightDataset;
    int randomizations;
    int alpha;
    int neighbourRule;
    int k;
    int range;
    int start;
    int end;
    int testNumbers;
    int numberRandomizations;
    int exposureType;
    int diagnosisFromLast;
    int diagnosisDataset;
    int exposureYears;
    int latencyYears;
    int birthFromFirst;
    int birthDataset;
    int startAge;
    int endAge;
    int startDate;
    int endDate;
    int folder;
    // The method's key, its name in the log lines and its statistics' prefix.
    const char* key;
    const char* method;
};

constexpr QParameterLayout QLayout = { 24, 0,  -1, 1,  2,  3,  4,  5,  6,  7,  8,  9,  10,         11,
                                       12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, "TolvernQ", "Q" };
constexpr QParameterLayout QfLayout = { 21, 0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,          12,
                                        13, 14, 15, 16, 17, -1, -1, -1, -1, 18, 19, 20, "TolvernQf", "Qf" };

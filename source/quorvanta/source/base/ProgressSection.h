#pragma once
// One nested section of the shared progress bar, popped when the scope ends.

class QString;

class ProgressSection
{
public:
    ProgressSection();
    ~ProgressSection();
    ProgressSection(const ProgressSection&) = delete;
    ProgressSection& operator=(const ProgressSection&) = delete;

    // Item i of count takes its share of the section.
    static void Item(int i, int count);
    // The label, from text that may hold any character.
    static bool Text(const QString& text);

private:
    bool mPushed;
};

#pragma once
// Outputs of a std::mt19937 drawn many at a time: the engine's state is taken over, whole blocks of
// it are regenerated and tempered in loops the compiler vectorises, and the state goes back into
// the engine, so that it goes on as if every output had been drawn from it one by one. A position
// in the stream can be marked and its outputs drawn later, on another thread, from the mark.

#include <QtGlobal>

#include <array>
#include <random>

class TwisterOutputs
{
public:
    // Where the stream stood: the state words and the next word's position.
    struct Mark
    {
        std::array<quint32, 624> state;
        int next = 624;
    };

    // Takes over the engine's state; the destructor hands it back.
    explicit TwisterOutputs(std::mt19937& engine);
    // Starts at a mark and leaves no engine behind.
    explicit TwisterOutputs(const Mark& mark);
    ~TwisterOutputs();
    TwisterOutputs(const TwisterOutputs&) = delete;
    TwisterOutputs& operator=(const TwisterOutputs&) = delete;

    Mark Here() const { return mMark; }
    // The next count outputs, in the order the engine would give them.
    void Draw(quint32* outputs, size_t count);
    // Passes over the next count outputs without tempering or keeping them.
    void Skip(size_t count);

private:
    void Regenerate();

    std::mt19937* mEngine = nullptr;
    Mark mMark;
};

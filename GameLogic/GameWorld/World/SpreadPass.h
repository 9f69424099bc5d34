#pragma once
#include <algorithm>
#include <cstdint>

// A pass over a list that a controller tick makes due, done a slice per frame over the frames of
// the tick's interval (less two, for slack) instead of all in the frame the tick falls due: a sight pass over
// thousands of objects would make that frame longer than the period. Every item still has its turn
// once per interval and in list order; a pass still under way when the tick falls due again is
// finished first. Lists of up to MinSlice items are done whole in the frame they fall due.
class SpreadPass {
public:
    static constexpr int MinSlice = 256;
    static constexpr uint32_t FramePeriodMs = 33;

    // The tick fell due over `count` items.
    template <class Run> void Start(int count, uint32_t intervalMs, Run&& run) {
        Finish(run);
        const int frames = std::max<int>(1, static_cast<int>(intervalMs / FramePeriodMs) - 2);
        m_Count = std::max(0, count);
        m_Next = 0;
        m_Slice = std::max(MinSlice, (m_Count + frames - 1) / frames);
    }
    // This frame's share: run(begin, end) over the next items, if any are left. The list may have
    // changed length since the pass started; run clamps.
    template <class Run> void Step(Run&& run) {
        if (m_Next >= m_Count)
            return;
        const int begin = m_Next;
        m_Next = std::min(m_Count, begin + m_Slice);
        run(begin, m_Next);
    }
    template <class Run> void Finish(Run&& run) {
        if (m_Next < m_Count) {
            const int begin = m_Next;
            m_Next = m_Count;
            run(begin, m_Count);
        }
    }
    bool IsRunning() const { return m_Next < m_Count; }

private:
    int m_Count = 0;
    int m_Next = 0;
    int m_Slice = MinSlice;
};

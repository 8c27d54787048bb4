#pragma once
// How a vector dataset keeps its values: per object over time (one series per object) or per time
// for all objects (one slice per time). MVectorDataset::StorageType names the same kinds.

struct VectorStorage
{
    enum StorageType { TimeSeries = 0, TimeSlice = 1 };
};

/*
 * Tracks which objects of a dataset have no value, either as a set of ids (Vector) or as one bit
 * per id (Raster). The ids and bits live in md, while count and allMissing sit beside it and have
 * to stay in step with it. Once allMissing is set, isMissing() no longer consults the ids or bits,
 * and unsetMissing() must write them out before it can take one away. Changes call detach() before
 * they write to md, so a copy sharing it keeps its contents.
 */
#include "VELT_MissingData.h"

#include "ContainerAssert.h"
#include "GeoProps.h"

#include <bitset>

VELT_MissingData::VELT_MissingData() : md(new MissingData()), allMissing(false), count(0) {}

// A geography type other than Raster gets an empty Vector record, which needs no object count
// because a set grows on demand.
VELT_MissingData::VELT_MissingData(const GeoProps& geography)
    : md(geography.geoType == GeoProps::Raster
             ? new MissingData(MissingData::Raster, static_cast<int>(geography.objectCount))
             : new MissingData(MissingData::Vector, 0)),
      allMissing(false), count(0)
{
}

VELT_MissingData::VELT_MissingData(MissingData::dataType kind, int objectCount)
    : md(new MissingData(kind, objectCount)), allMissing(false), count(0)
{
}

VELT_MissingData::VELT_MissingData(const QSet<int>& missingIds)
    : md(new MissingData(missingIds)), allMissing(false), count(missingIds.size())
{
}

VELT_MissingData::VELT_MissingData(const VELT_MissingData& other) = default;
VELT_MissingData& VELT_MissingData::operator=(const VELT_MissingData& other) = default;
VELT_MissingData::~VELT_MissingData() = default;

MissingData::dataType VELT_MissingData::kind() const { return md->type; }

int VELT_MissingData::maskLength() const { return static_cast<int>(md->mask.size()); }

bool VELT_MissingData::isValid() const { return md->type != MissingData::Invalid; }

bool VELT_MissingData::noneMissing() const { return count == 0; }

int VELT_MissingData::missingCount() const { return count; }

bool VELT_MissingData::isAllMissing() const { return allMissing; }

bool VELT_MissingData::isMissing(int id) const
{
    switch (md->type) {
    case MissingData::Invalid: return false;
    case MissingData::Vector: return allMissing || md->ids.contains(id);
    case MissingData::Raster:
        if (allMissing)
            return true;
        // Id 10 lives in byte 1, bit 2; an id outside the mask is reported as not missing.
        if (id < 0 || static_cast<size_t>(id) / 8 >= md->mask.size())
            return false;
        return (md->mask[static_cast<size_t>(id) / 8] >> (id % 8)) & 1;
    }
    return false;
}

void VELT_MissingData::detach() { md.detach(); }

int VELT_MissingData::maskBits() const
{
    int bits = 0;
    for (unsigned char byte : md->mask)
        bits += static_cast<int>(std::bitset<8>(byte).count());
    return bits;
}

void VELT_MissingData::setMissing(int id)
{
    // count already covers the whole dataset, so recording one more id would upset it.
    if (allMissing)
        return;
    CONTAINER_ASSERT(isValid());
    detach();
    if (md->type == MissingData::Vector) {
        md->ids.insert(id);
        count = md->ids.size();
    } else if (id >= 0 && static_cast<size_t>(id) / 8 < md->mask.size()) {
        unsigned char& byte = md->mask[static_cast<size_t>(id) / 8];
        const unsigned char bit = static_cast<unsigned char>(1u << (id % 8));
        // count goes up only when the bit was clear, so setting an id twice counts it once.
        if (!(byte & bit)) {
            byte |= bit;
            ++count;
        }
    }
}

void VELT_MissingData::unsetMissing(int id, int objectCount)
{
    CONTAINER_ASSERT(isValid());
    detach();
    if (md->type == MissingData::Vector) {
        if (allMissing) {
            // The flag holds no ids, so all of them are listed before one is removed: objectCount
            // 5 and id 2 leave 0, 1, 3, 4 and a count of 4.
            for (int i = 0; i < objectCount; ++i)
                md->ids.insert(i);
            allMissing = false;
        }
        md->ids.remove(id);
        count = md->ids.size();
        return;
    }
    if (allMissing) {
        md->clear();
        const size_t bits = md->mask.size() * 8;
        // Stopping at objectCount keeps the spare bits of the last byte out of the count: 10
        // objects in 2 bytes fill byte 0 and the low two bits of byte 1.
        for (int i = 0; i < objectCount && static_cast<size_t>(i) < bits; ++i)
            md->mask[static_cast<size_t>(i) / 8] |= static_cast<unsigned char>(1u << (i % 8));
        count = maskBits();
        allMissing = false;
    }
    if (id >= 0 && static_cast<size_t>(id) / 8 < md->mask.size()) {
        unsigned char& byte = md->mask[static_cast<size_t>(id) / 8];
        const unsigned char bit = static_cast<unsigned char>(1u << (id % 8));
        if (byte & bit) {
            byte &= static_cast<unsigned char>(~bit);
            --count;
        }
    }
}

void VELT_MissingData::clearMissing()
{
    detach();
    md->clear();
    count = 0;
    allMissing = false;
}

void VELT_MissingData::setAllMissing(int objectCount)
{
    count = objectCount;
    allMissing = true;
    detach();
    md->clear();
}

QSet<int> VELT_MissingData::missingIds() const
{
    CONTAINER_ASSERT(md->type == MissingData::Vector);
    return allMissing ? QSet<int>() : md->ids;
}

const unsigned char* VELT_MissingData::missingPixels() const
{
    CONTAINER_ASSERT(md->type == MissingData::Raster);
    return md->mask.data();
}

VELT_MissingData VELT_MissingData::operator+=(const VELT_MissingData& other)
{
    // An all-missing record cannot grow, and an Invalid one has nothing to add.
    if (allMissing || other.md->type == MissingData::Invalid)
        return *this;
    if (other.allMissing) {
        allMissing = true;
        count = other.count;
        detach();
        md->clear();
        if (md->type == MissingData::Invalid)
            md->type = other.md->type;
        return *this;
    }
    if (other.md->type == MissingData::Raster) {
        CONTAINER_ASSERT(md->type != MissingData::Vector);
        if (md->type == MissingData::Invalid) {
            detach();
            md->type = MissingData::Raster;
            md->mask = other.md->mask;
            count = other.count;
            return *this;
        }
        // Masks of different length cannot be matched bit for bit, so the record stays as it was
        // and no error is raised.
        if (md->mask.size() != other.md->mask.size())
            return *this;
        detach();
        for (size_t i = 0; i < md->mask.size(); ++i)
            md->mask[i] |= other.md->mask[i];
        // Both masks may mark the same id, so the counts cannot simply be added: 0011 and 0110
        // unite to 0111, which is 3 and not 4.
        count = maskBits();
        return *this;
    }
    CONTAINER_ASSERT(md->type != MissingData::Raster);
    detach();
    // An Invalid record becomes a Vector one here.
    md->type = MissingData::Vector;
    md->ids.unite(other.md->ids);
    count = md->ids.size();
    return *this;
}

VELT_MissingData VELT_MissingData::operator+(const VELT_MissingData& other) const
{
    VELT_MissingData united(*this);
    united += other;
    return united;
}

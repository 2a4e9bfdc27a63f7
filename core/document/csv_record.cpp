/*
 * Stores a record's cells as TypedValue objects in order. Each cell takes an int, a float or a
 * string, and the getters read it back through TypedValue's conversions. Past the end, getters
 * return the caller's default, setters return false and Remove does nothing, so a cell can be set
 * only once it has been added.
 */
#include <vector>

#include "core/document/typed_value.h"
#include "core/object/ref_counted.h"
#include "vell/csv.h"

namespace vell {
namespace {

class CsvRecord final : public RefCounted<ICsvRecord> {
public:
    void AddInt(int32_t value) override { cells_.emplace_back().SetInt(value); }
    void AddFloat(double value) override { cells_.emplace_back().SetFloat(value); }
    void AddString(const char16_t* value) override { cells_.emplace_back().SetString(value); }
    void Remove(uint32_t index) override {
        // Later cells move down one index.
        if (index < cells_.size()) cells_.erase(cells_.begin() + index);
    }
    void Clear() override { cells_.clear(); }
    bool SetInt(uint32_t index, int32_t value) override {
        return Set(index, [&](TypedValue& c) { c.SetInt(value); });
    }
    bool SetFloat(uint32_t index, double value) override {
        return Set(index, [&](TypedValue& c) { c.SetFloat(value); });
    }
    bool SetString(uint32_t index, const char16_t* value) override {
        return Set(index, [&](TypedValue& c) { c.SetString(value); });
    }
    uint32_t GetCount() override { return static_cast<uint32_t>(cells_.size()); }
    int32_t GetInt(uint32_t index, int32_t defaultValue) override {
        return index < cells_.size() ? cells_[index].GetInt() : defaultValue;
    }
    double GetFloat(uint32_t index, double defaultValue) override {
        return index < cells_.size() ? cells_[index].GetFloat() : defaultValue;
    }
    const char16_t* GetString(uint32_t index, const char16_t* defaultValue) override {
        return index < cells_.size() ? cells_[index].GetString() : defaultValue;
    }

private:
    // The range check shared by the three setters; a setter never grows the record.
    template <class Setter>
    bool Set(uint32_t index, Setter set) {
        if (index >= cells_.size()) return false;
        set(cells_[index]);
        return true;
    }

    std::vector<TypedValue> cells_;
};

}  // namespace

ICsvRecord* CreateCsvRecord() { return new CsvRecord(); }

}  // namespace vell

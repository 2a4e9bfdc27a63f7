/*
 * Holds CSV records in a RefList and lets cells be added, set, read or removed by record index and
 * cell index. Every cell operation looks up the record first: a missing record makes setters and
 * adders return false and getters return the caller's default. The forms without a record index
 * act on the last record.
 */
#include "core/document/ref_list.h"
#include "core/object/ref_counted.h"
#include "vell/csv.h"

namespace vell {
namespace {

class CsvDocument final : public RefCounted<ICsvDocument> {
public:
    // Shares the record, so the caller keeps its own reference; null is refused.
    bool Add(ICsvRecord* record) override { return records_.Add(record); }
    bool AddNew() override {
        // Adopt takes over the reference that CreateCsvRecord returns, so the list holds the only
        // one.
        records_.Adopt(CreateCsvRecord());
        return true;
    }
    void Remove(uint32_t r) override { records_.Remove(r); }
    void Clear() override { records_.Clear(); }
    bool SetRecord(uint32_t r, ICsvRecord* record) override { return records_.Set(r, record); }
    ICsvRecord* GetRecord(uint32_t r) override { return records_.Get(r); }
    uint32_t GetCount() override { return records_.GetCount(); }

    bool AddInt(uint32_t r, int32_t value) override { return On(r, [&](ICsvRecord* x) { x->AddInt(value); }); }
    // For example, with records 0 and 1, AddInt(7) appends 7 to record 1.
    bool AddInt(int32_t value) override { return AddInt(Last(), value); }
    bool AddFloat(uint32_t r, double value) override { return On(r, [&](ICsvRecord* x) { x->AddFloat(value); }); }
    bool AddFloat(double value) override { return AddFloat(Last(), value); }
    bool AddString(uint32_t r, const char16_t* value) override {
        return On(r, [&](ICsvRecord* x) { x->AddString(value); });
    }
    bool AddString(const char16_t* value) override { return AddString(Last(), value); }
    // The result of On is dropped, so a missing record is ignored silently.
    void RemoveCell(uint32_t r, uint32_t c) override { On(r, [&](ICsvRecord* x) { x->Remove(c); }); }
    void ClearRecord(uint32_t r) override { On(r, [&](ICsvRecord* x) { x->Clear(); }); }
    bool SetInt(uint32_t r, uint32_t c, int32_t value) override {
        ICsvRecord* record = records_.Get(r);
        return record && record->SetInt(c, value);
    }
    bool SetFloat(uint32_t r, uint32_t c, double value) override {
        ICsvRecord* record = records_.Get(r);
        return record && record->SetFloat(c, value);
    }
    bool SetString(uint32_t r, uint32_t c, const char16_t* value) override {
        ICsvRecord* record = records_.Get(r);
        return record && record->SetString(c, value);
    }
    int32_t GetInt(uint32_t r, uint32_t c, int32_t defaultValue) override {
        ICsvRecord* record = records_.Get(r);
        return record ? record->GetInt(c, defaultValue) : defaultValue;
    }
    double GetFloat(uint32_t r, uint32_t c, double defaultValue) override {
        ICsvRecord* record = records_.Get(r);
        return record ? record->GetFloat(c, defaultValue) : defaultValue;
    }
    const char16_t* GetString(uint32_t r, uint32_t c, const char16_t* defaultValue) override {
        ICsvRecord* record = records_.Get(r);
        return record ? record->GetString(c, defaultValue) : defaultValue;
    }

private:
    // The index of the last record; out of range (so every use fails) when
    // there is none.
    uint32_t Last() const { return records_.GetCount() - 1; }

    // Gives every per-record operation the same missing-record check.
    template <class Action>
    bool On(uint32_t r, Action action) {
        ICsvRecord* record = records_.Get(r);
        if (!record) return false;
        action(record);
        return true;
    }

    RefList<ICsvRecord> records_;
};

}  // namespace

ICsvDocument* CreateCsvDocument() { return new CsvDocument(); }

}  // namespace vell

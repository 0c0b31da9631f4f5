#pragma once
// The text form of SaveData in "SavedGame.json": a small hand-written
// pretty printer (the digest covers its exact bytes, so it must always give
// the same text for the same values) and a by-name reader that checks types
// and ranges instead of trusting the file.
#include <cstddef>
#include <string>
#include <string_view>

class SaveData;

namespace SaveDataJson {

// Pretty-printed JSON of record, with hash written in place of its
// hashOfSaveData. If hashPos is given it receives the offset just inside the
// quotes of that value, so a digest can be spliced in without re-serialising.
// replacedNonFinite counts floats that had no JSON form (NaN, infinity).
std::string Write(const SaveData& record, std::string_view hash, size_t* hashPos = nullptr,
                  int* replacedNonFinite = nullptr);

// Fills record from text by member name: missing members keep their values,
// unknown ones are kept in record.Unknown (or the car's Unknown) as stored,
// and Write puts them back after the known ones. False (with the reason in
// *error) for anything that is not a well-formed record: bad JSON, wrong
// types, numbers out of range, non-finite floats. record may be partly
// filled on failure.
//
// digestInput receives the record as stored, in Write's layout, with an
// empty digest: all of its members in their order, numbers as written. For
// a file this build wrote it is exactly Write(record, "").
bool Read(std::string_view text, SaveData& record, std::string* error, std::string* digestInput = nullptr);

}  // namespace SaveDataJson

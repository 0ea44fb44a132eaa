// The one table of the builder's writers. A manifest output names its kind;
// the writer registered for that kind writes it. A new file format adds its
// writer in a file of its own and one row here.
#pragma once

#include <cstddef>
#include <string>

#include <nlohmann/json_fwd.hpp>

class CBuildContext;

typedef bool (*PFNBUILDWRITER)(CBuildContext& cContext, const nlohmann::json& cEntry);

struct SBuildWriter {
    const char* szKind;
    PFNBUILDWRITER pfnWrite;
    const char* szDescription;
};

class CBuildRegistry {
public:
    // The writer of a kind, or null.
    static const SBuildWriter* Find(const std::string& sKind);
    static const SBuildWriter* GetWriters(size_t& nCount);
};

// The named base part of every scene data object, and the city record at the head of a scene file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine3d/CustomData.h"

class CGFXFileLoader;

class CKnownObject
{
public:
    CKnownObject() { customData_.Parse(std::u16string_view()); }
    virtual ~CKnownObject() = default;

    void SetName(std::u16string_view name) { name_ = name; }
    const std::u16string& GetName() const { return name_; }
    void SetId(std::int32_t id) { id_ = id; }
    std::int32_t GetId() const { return id_; }
    CCustomData& GetCustomData() { return customData_; }
    const CCustomData& GetCustomData() const { return customData_; }

private:
    std::u16string name_ = u"unnamed";
    std::int32_t id_ = 0;
    CCustomData customData_;
};

class CCityInfo
{
public:
    CCityInfo() = default;
    virtual ~CCityInfo() = default;

    // Two 's' fields: the name, then the second text (kept, read by nobody).
    void Read(CGFXFileLoader& loader);
    void SetName(std::u16string_view name) { name_ = name; }
    const std::u16string& GetName() const { return name_; }
    const std::u16string& GetSecondText() const { return secondText_; }

private:
    std::u16string name_ = u"city_name";
    std::u16string secondText_;
};

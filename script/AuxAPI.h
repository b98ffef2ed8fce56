// The standard library of string and arithmetic helpers.
#pragma once

#include "script/APICall.h"

namespace vesk {

class VirtualMachine;

// Fourteen calls that scripts import by name (apiLeft ... apiLog).
class AuxAPI
{
public:
    static constexpr int kCount = 14;

    // Creates the fourteen calls and registers them with vm in their order.
    void Register(VirtualMachine& vm);
    // Name of function i (0..13); null for any other i.
    static const char* GetStandardName(int i);

    class AuxAPICall : public APICall
    {
    public:
        explicit AuxAPICall(AuxAPI& library) : library_(library) {}

    protected:
        AuxAPI& library_;
    };
};

} // namespace vesk

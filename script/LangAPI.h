// The standard library of text conversion, console input/output, object copying and random numbers.
#pragma once

#include "script/APICall.h"

namespace vesk {

class VirtualMachine;

// Registered by every virtual machine unless registerStandardAPIs is cleared. The compiler
// imports these fourteen names in this order after a script's own imports.
class LangAPI
{
public:
    static constexpr int kCount = 14;

    explicit LangAPI(VirtualMachine& vm) : vm_(vm) {}

    // Creates the fourteen calls and registers them in their order.
    void Register();
    // Name of function i (0..13: apiCreateStr ... apiRand); null for any other i.
    static const char* GetStandardName(int i);

    VirtualMachine& GetVM() const { return vm_; }

    // The base of the library's calls: keeps its library object.
    class LangAPICall : public APICall
    {
    public:
        explicit LangAPICall(LangAPI& library) : library_(library) {}

    protected:
        LangAPI& library_;
    };

private:
    VirtualMachine& vm_;
};

} // namespace vesk

// VCallbackInterface: the interface of objects that can be called back.
#pragma once

class VCallbackInterface
{
public:
    virtual ~VCallbackInterface() = default;
    virtual void Call() = 0;
};

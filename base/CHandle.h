#pragma once

#include <memory>

namespace zr {

template <auto Free>
struct CallFree {
    template <typename T>
    void operator()(T* object) const {
        Free(object);
    }
};

/// Owns an object of a C library: `CHandle<SSL, SSL_free>`.
template <typename T, auto Free>
using CHandle = std::unique_ptr<T, CallFree<Free>>;

} // namespace zr

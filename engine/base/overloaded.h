#pragma once

namespace lumarek {

// One call operator from each lambda, for std::visit over the alternatives of a variant.
template <typename... F> struct Overloaded : F... { using F::operator()...; };

} // namespace lumarek

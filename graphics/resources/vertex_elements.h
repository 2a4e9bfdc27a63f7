#pragma once

#include <cstdint>

#include "graphics/renderer/device.h"
#include "vell/vertex_buffer.h"

namespace vell {

struct VertexElementInfo {
    uint32_t size;  // bytes; 0 for types that are not elements
    uint8_t deviceType;
    uint8_t deviceUsage;
};

// The element types with their sizes and the device elements they become.
inline VertexElementInfo GetVertexElementInfo(int32_t type) {
    switch (type) {
        case ELEMENT_POSITION4: return {16, DECLTYPE_FLOAT4, DECLUSAGE_POSITION};
        case ELEMENT_POSITION3: return {12, DECLTYPE_FLOAT3, DECLUSAGE_POSITION};
        case ELEMENT_COLOR: return {4, DECLTYPE_COLOR, DECLUSAGE_COLOR};
        case ELEMENT_NORMAL: return {12, DECLTYPE_FLOAT3, DECLUSAGE_NORMAL};
        case ELEMENT_TEXCOORD2: return {8, DECLTYPE_FLOAT2, DECLUSAGE_TEXCOORD};
        case ELEMENT_BLENDWEIGHT: return {4, DECLTYPE_FLOAT1, DECLUSAGE_BLENDWEIGHT};
        case ELEMENT_BLENDINDICES: return {4, DECLTYPE_UBYTE4, DECLUSAGE_BLENDINDICES};
        default: return {0, DECLTYPE_UNUSED, 0};
    }
}

}  // namespace vell

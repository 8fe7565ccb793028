// tinygltf's implementation; its stb_image calls resolve to libstb, as in Debian's build.
#define TINYGLTF_IMPLEMENTATION
#include "tiny_gltf.h"

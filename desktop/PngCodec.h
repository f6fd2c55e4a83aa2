// PngCodec: PNG pictures to and from RGBA pixels (4 bytes a pixel, rows from the top).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace desktop {

// Decodes a PNG held in memory; false (logged under `name`) when it is not one.
bool decodePng(const uint8_t* data, size_t size, const std::string& name, std::vector<uint8_t>& rgba, int& width,
               int& height);
// Writes pixels as a PNG file, atomically; false (logged) on failure.
bool writePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height);
// Multiplies colour by alpha in place (what the renderer's blending expects).
void premultiply(std::vector<uint8_t>& rgba);

}  // namespace desktop

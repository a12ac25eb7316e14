/* stb_image's implementation for the fuzz build, from the packaged header (the other builds link the
   packaged library). */
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

/* The stb functions the engine uses (fonts, PNG reading and writing). The desktop takes them from
   Debian's libstb; the browser build compiles them from the same headers. */
#define STB_TRUETYPE_IMPLEMENTATION
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
#include <stb_truetype.h>

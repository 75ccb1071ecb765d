// Gives a RandR output of $DISPLAY an EDID, or takes it away: xrandr --set can only change a property
// that exists already, and the dummy driver's outputs have none.
//
//   set-edid OUTPUT FILE   the bytes written in FILE as hex, white space between them
//   set-edid OUTPUT none   removes the output's EDID
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <xcb/randr.h>
#include <xcb/xcb.h>

static int read_hex(const char* path, uint8_t* bytes, int capacity) {
    FILE* in = fopen(path, "r");
    if (!in)
        return -1;
    int count = 0;
    unsigned value;
    while (count < capacity && fscanf(in, "%2x", &value) == 1)
        bytes[count++] = (uint8_t)value;
    // Nothing but white space may follow.
    int clean = fscanf(in, " %*c") == EOF;
    fclose(in);
    return clean ? count : -1;
}

static xcb_randr_output_t output_named(xcb_connection_t* c, xcb_window_t root, const char* name) {
    xcb_randr_get_screen_resources_current_reply_t* resources = xcb_randr_get_screen_resources_current_reply(
        c, xcb_randr_get_screen_resources_current(c, root), NULL);
    if (!resources)
        return 0;
    xcb_randr_output_t found = 0;
    xcb_randr_output_t* outputs = xcb_randr_get_screen_resources_current_outputs(resources);
    int count = xcb_randr_get_screen_resources_current_outputs_length(resources);
    for (int i = 0; i < count && !found; ++i) {
        xcb_randr_get_output_info_reply_t* info =
            xcb_randr_get_output_info_reply(c, xcb_randr_get_output_info(c, outputs[i], XCB_CURRENT_TIME), NULL);
        if (!info)
            continue;
        int length = xcb_randr_get_output_info_name_length(info);
        if (length == (int)strlen(name) &&
            memcmp(xcb_randr_get_output_info_name(info), name, (size_t)length) == 0)
            found = outputs[i];
        free(info);
    }
    free(resources);
    return found;
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: set-edid OUTPUT FILE|none\n");
        return 2;
    }
    uint8_t edid[512];
    int size = 0;
    if (strcmp(argv[2], "none") != 0) {
        size = read_hex(argv[2], edid, (int)sizeof edid);
        if (size < 128 || size % 128 != 0) {
            fprintf(stderr, "set-edid: %s holds no EDID (whole blocks of 128 bytes in hex)\n", argv[2]);
            return 1;
        }
    }
    xcb_connection_t* c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c)) {
        fprintf(stderr, "set-edid: cannot open the X display\n");
        return 1;
    }
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    free(xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 5), NULL));
    xcb_randr_output_t output = output_named(c, root, argv[1]);
    if (!output) {
        fprintf(stderr, "set-edid: no output %s\n", argv[1]);
        xcb_disconnect(c);
        return 1;
    }
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 4, "EDID"), NULL);
    if (!atom) {
        xcb_disconnect(c);
        return 1;
    }
    xcb_void_cookie_t cookie =
        size ? xcb_randr_change_output_property_checked(c, output, atom->atom, XCB_ATOM_INTEGER, 8,
                                                        XCB_PROP_MODE_REPLACE, (uint32_t)size, edid)
             : xcb_randr_delete_output_property_checked(c, output, atom->atom);
    free(atom);
    xcb_generic_error_t* error = xcb_request_check(c, cookie);
    int status = error ? 1 : 0;
    if (error)
        fprintf(stderr, "set-edid: the server refused (error %d)\n", error->error_code);
    free(error);
    xcb_disconnect(c);
    return status;
}

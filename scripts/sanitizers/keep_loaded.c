/* Preloaded into sanitizer runs: keeps every library loaded to the end of the process, so that the
   leak report at exit can name the system library that a one-time allocation came from (the GL
   driver is unloaded before that report otherwise, and its frames would have no name to match). */
int dlclose(void* handle) {
    (void)handle;
    return 0;
}

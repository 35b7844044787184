// A loadable library without the print module's entry, as a module of
// another build would be: the program must refuse it.
extern "C" int QuillexEngelsSomethingElse()
{
    return 0;
}

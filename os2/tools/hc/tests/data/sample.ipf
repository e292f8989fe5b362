.* A small help library for the compiler's program test.
:userdoc.
:title.Sample Help
:h1 res=600 id=main.Main panel
:p.Welcome.
:euserdoc.

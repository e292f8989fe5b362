:userdoc.
:h1 res=1 id=a.A
:p.x :hp1.y:ehp1. :link reftype=hd refid=a.z:elink.
:dl.:dt.t
:dd.d
:edl.
:lines.
 a
:elines.
:note.n
:ol.:li.1
:eol.
:i1.i
:euserdoc.

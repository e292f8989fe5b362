:userdoc.
:title.Test Help
:h1 res=600 id=dialog.Test dialog
:p.The dialog's own help. See :link reftype=hd res=601.the first button:elink. for more.
:i1.dialog
:h2 res=601 id=first.First button
:p.The :hp2.first:ehp2. button starts things.
:ul.:li.One point
:li.Another point
:eul.
:p.:link reftype=hd refid=long.A long panel:elink. and :link reftype=inform res=77.tell the program:elink..
:i1.first button
:h2 res=602 id=long.Long panel
:p.Paragraph 1 of the long panel, which scrolls.
:p.Paragraph 2 of the long panel, which scrolls.
:p.Paragraph 3 of the long panel, which scrolls.
:p.Paragraph 4 of the long panel, which scrolls.
:p.Paragraph 5 of the long panel, which scrolls.
:p.Paragraph 6 of the long panel, which scrolls.
:p.Paragraph 7 of the long panel, which scrolls.
:p.Paragraph 8 of the long panel, which scrolls.
:p.Paragraph 9 of the long panel, which scrolls.
:p.Paragraph 10 of the long panel, which scrolls.
:p.Paragraph 11 of the long panel, which scrolls.
:p.Paragraph 12 of the long panel, which scrolls.
:p.Paragraph 13 of the long panel, which scrolls.
:p.Paragraph 14 of the long panel, which scrolls.
:p.Paragraph 15 of the long panel, which scrolls.
:p.Paragraph 16 of the long panel, which scrolls.
:p.Paragraph 17 of the long panel, which scrolls.
:p.Paragraph 18 of the long panel, which scrolls.
:p.Paragraph 19 of the long panel, which scrolls.
:p.Paragraph 20 of the long panel, which scrolls.
:p.Paragraph 21 of the long panel, which scrolls.
:p.Paragraph 22 of the long panel, which scrolls.
:p.Paragraph 23 of the long panel, which scrolls.
:p.Paragraph 24 of the long panel, which scrolls.
:p.Paragraph 25 of the long panel, which scrolls.
:p.Paragraph 26 of the long panel, which scrolls.
:p.Paragraph 27 of the long panel, which scrolls.
:p.Paragraph 28 of the long panel, which scrolls.
:p.Paragraph 29 of the long panel, which scrolls.
:p.Paragraph 30 of the long panel, which scrolls.
:p.Paragraph 31 of the long panel, which scrolls.
:p.Paragraph 32 of the long panel, which scrolls.
:p.Paragraph 33 of the long panel, which scrolls.
:p.Paragraph 34 of the long panel, which scrolls.
:p.Paragraph 35 of the long panel, which scrolls.
:p.Paragraph 36 of the long panel, which scrolls.
:p.Paragraph 37 of the long panel, which scrolls.
:p.Paragraph 38 of the long panel, which scrolls.
:p.Paragraph 39 of the long panel, which scrolls.
:p.Paragraph 40 of the long panel, which scrolls.
:p.Paragraph 41 of the long panel, which scrolls.
:p.Paragraph 42 of the long panel, which scrolls.
:p.Paragraph 43 of the long panel, which scrolls.
:p.Paragraph 44 of the long panel, which scrolls.
:p.Paragraph 45 of the long panel, which scrolls.
:p.Paragraph 46 of the long panel, which scrolls.
:p.Paragraph 47 of the long panel, which scrolls.
:p.Paragraph 48 of the long panel, which scrolls.
:p.Paragraph 49 of the long panel, which scrolls.
:p.Paragraph 50 of the long panel, which scrolls.
:p.Paragraph 51 of the long panel, which scrolls.
:p.Paragraph 52 of the long panel, which scrolls.
:p.Paragraph 53 of the long panel, which scrolls.
:p.Paragraph 54 of the long panel, which scrolls.
:p.Paragraph 55 of the long panel, which scrolls.
:p.Paragraph 56 of the long panel, which scrolls.
:p.Paragraph 57 of the long panel, which scrolls.
:p.Paragraph 58 of the long panel, which scrolls.
:p.Paragraph 59 of the long panel, which scrolls.
:p.Paragraph 60 of the long panel, which scrolls.
:euserdoc.
